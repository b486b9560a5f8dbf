/*
 * Three thin bases over the root form: an MDI child freed along with its frame on close, a dialog
 * without the context-help button, and a modal dialog.
 */
#include "ui/framework/rootbases.h"

#include <QMdiSubWindow>

TfrmRootMDI::TfrmRootMDI(const QString& componentName, QWidget* parent)
    : TfrmRoot(componentName, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void TfrmRootMDI::done(int result)
{
    // Read before the base closes, so the frame is closed only when this call hid a window that
    // was open.
    const bool wasOpen = isVisible();
    TfrmRoot::done(result);
    if (isVisible())
        return; // the window refused to close
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame && wasOpen) {
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->close();
    }
}

TfrmRootSui::TfrmRootSui(const QString& componentName, QWidget* parent)
    : TfrmRoot(componentName, parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

TfrmRootDialog::TfrmRootDialog(const QString& componentName, QWidget* parent)
    : TfrmRoot(componentName, parent)
{
    setModal(true);
}
