/*
 * Routes every message box through one replaceable handler, which starts out printing to standard
 * error; the Show and Ask helpers only fill in kind and caption.
 */
#include "ui/framework/messages.h"

#include <QTextStream>

namespace
{

bool printToStderr(const Messages::Box& box)
{
    QTextStream(stderr) << box.caption << ": " << box.text << Qt::endl;
    return box.kind != Messages::Kind::Question; // never say yes on nobody's behalf
}

Messages::Handler& currentHandler()
{
    // A function-local static is set up on first use, so show works even before any handler is
    // installed.
    static Messages::Handler handler = printToStderr;
    return handler;
}

} // namespace

Messages::Handler Messages::setHandler(Handler handler)
{
    Handler previous = std::move(currentHandler());
    // An empty handler puts the standard-error printer back, so show always has one to call.
    currentHandler() = handler ? std::move(handler) : printToStderr;
    return previous;
}

bool Messages::show(const Box& box)
{
    return currentHandler()(box);
}

void ShowErrorBox(const QString& text)
{
    Messages::show({Messages::Kind::Error, QStringLiteral("Error!"), text});
}

void ShowHintBox(const QString& text)
{
    Messages::show({Messages::Kind::Hint, QStringLiteral("Hint!"), text});
}

void ShowNoticeBox(const QString& text)
{
    Messages::show({Messages::Kind::Notice, QStringLiteral("Notice!"), text});
}

bool AskYesNo(const QString& text, const QString& caption, bool defaultNo)
{
    return Messages::show({Messages::Kind::Question, caption, text, defaultNo});
}
