/*
 * Rebuilds the list window's report popup from menu captions, so that each caption opens the
 * window registered for its class.
 */
#include "basedata/ui/analysismenu.h"

#include "app/menutree.h"
#include "app/ui/windowregistry.h"
#include "framework/ui/rootbaseinfo.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

void SetUpAnalysisMenu(TfrmRootBaseInfo& list, const QStringList& menuCaptions)
{
    list.suipopReport->clear();
    for (const QString& caption : menuCaptions) {
        // A "-" caption becomes a separator.
        if (caption == u"-") {
            list.suipopReport->addSeparator();
            continue;
        }
        const QString className = menuClassOfCaption(caption);
        QAction* action =
            list.suipopReport->addAction(caption.trimmed(), &list, [&list, className] {
                if (QWidget* window = WindowRegistry::create(className, list.parentWidget()))
                    window->show();
            });
        action->setData(className);
        // Disabled when the caption maps to no class or the class is not registered.
        action->setEnabled(!className.isEmpty() && WindowRegistry::contains(className));
    }
    // The report button shows only when captions exist.
    list.bbtAA->setVisible(!menuCaptions.isEmpty());
}
