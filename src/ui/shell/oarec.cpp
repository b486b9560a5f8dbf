/*
 * Shows one arrived office message (sender, send time, subject and text) in a small frameless tool
 * window that stays on top and has a Close button. The constructor only builds the layout. The
 * owner then calls placeOnScreen with the pop-up's position in the stack, and the window frees
 * itself once it is closed.
 */
#include "ui/shell/oarec.h"

#include "shell/officepoll.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace
{
// These constants are both the fixed window size and the step that placeOnScreen uses, so the
// stacking stays in line with the real size.
constexpr int PopupWidth = 300;
constexpr int PopupHeight = 200;
constexpr int ScreenMargin = 10;
} // namespace

TfrmOARec::TfrmOARec(const OfficeMessage& message, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmOARec"));
    // Closing through the button deletes the widget, so no owner may keep using its pointer after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The pop-up appears without taking keyboard focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(PopupWidth, PopupHeight);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);

    auto* fields = new QFormLayout;
    fields->addRow(tr("Sender:"), new QLabel(message.senderName, frame));
    fields->addRow(
        tr("Time:"),
        new QLabel(message.sendTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), frame));
    fields->addRow(tr("Subject:"), new QLabel(message.subject, frame));

    auto* text = new QTextBrowser(frame);
    text->setPlainText(message.text);

    auto* close = new QPushButton(tr("Close"), frame);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* inner = new QVBoxLayout(frame);
    inner->addLayout(fields);
    inner->addWidget(text);
    inner->addWidget(close, 0, Qt::AlignRight);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

void TfrmOARec::placeOnScreen(int stackIndex)
{
    const QScreen* screen = this->screen();
    // When the widget has no screen, the pop-up keeps its current position.
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Example: with an available area whose right edge is 1919 and bottom edge is 1039, index 0
    // gives x = 1609 and y = 829, so the window ends 10 px above the bottom edge. Index 1 gives y
    // = 619.
    move(area.right() - PopupWidth - ScreenMargin,
         area.bottom() - (stackIndex + 1) * (PopupHeight + ScreenMargin));
}
