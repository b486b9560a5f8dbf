/*
 * Rebuilds a list window's analysis drop-down from menu captions, mapping each caption to a
 * registered window class.
 */
#include "ui/basedata/analysismenu.h"

#include "shell/menutree.h"
#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/windowregistry.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

void SetUpAnalysisMenu(TfrmRootBaseInfo& list, const QStringList& menuCaptions)
{
    list.suipopReport->clear();
    for (const QString& caption : menuCaptions) {
        if (caption == u"-") {
            list.suipopReport->addSeparator();
            continue;
        }
        // The class is looked up by the caption as given, but the item text is trimmed. So a
        // caption with a trailing blank must match the menu tree with that blank.
        const QString className = menuClassOfCaption(caption);
        QAction* action = list.suipopReport->addAction(
            caption.trimmed(), &list, [className] { WindowRegistry::show(className); });
        action->setData(className);
        action->setEnabled(!className.isEmpty() && WindowRegistry::contains(className));
    }
    // The button is hidden when no captions are given.
    list.bbtAA->setVisible(!menuCaptions.isEmpty());
}
