/*
 * Installs a Messages handler that shows each box as a modal QMessageBox over the active window.
 */
#include "ui/framework/messageboxes.h"

#include "ui/framework/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace
{

bool showWidgetBox(const Messages::Box& box)
{
    QWidget* parent = QApplication::activeWindow();
    // Warnings get the warning icon and every other non-question the information icon; the answer
    // is always true.
    if (box.kind != Messages::Kind::Question) {
        const QMessageBox::Icon icon =
            box.kind == Messages::Kind::Warning ? QMessageBox::Warning : QMessageBox::Information;
        QMessageBox mb(icon, box.caption, box.text, QMessageBox::Ok, parent);
        mb.exec();
        return true;
    }
    QMessageBox mb(QMessageBox::Question, box.caption, box.text, QMessageBox::Yes | QMessageBox::No,
                   parent);
    mb.setDefaultButton(box.defaultNo ? QMessageBox::No : QMessageBox::Yes);
    // Anything but Yes, such as closing the box, gives false.
    return mb.exec() == QMessageBox::Yes;
}

} // namespace

void InstallWidgetMessageHandler()
{
    Messages::setHandler(showWidgetBox);
}
