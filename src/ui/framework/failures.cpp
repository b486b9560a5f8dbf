/*
 * Turns thrown failures into message boxes and reports user-log writes that fail.
 */
#include "ui/framework/failures.h"

#include "base/refusal.h"
#include "common/userlog.h"
#include "sql/dberror.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

void ShowFailure(const std::exception& failure)
{
    // A refusal is tested before a database error; its code alone decides between the error box
    // and the hint box.
    if (const auto* refusal = dynamic_cast<const Refusal*>(&failure)) {
        if (RefusalIsError(refusal->code()))
            ShowErrorBox(refusal->message());
        else
            ShowHintBox(refusal->message());
    } else if (const auto* error = dynamic_cast<const DbError*>(&failure)) {
        ShowErrorBox(error->message());
    } else {
        // Any other exception shows its what() text, read as UTF-8.
        ShowErrorBox(QString::fromUtf8(failure.what()));
    }
}

void LogOperatorAction(const QString& text)
{
    // A failed log write is only shown; the caller carries on.
    if (!WriteUserLog(mainSession(), text))
        ShowErrorBox(UserLogFailedText());
}

bool Attempt(const std::function<void()>& work)
{
    // Only std::exception and its subclasses are caught; anything else passes through to the
    // caller.
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        ShowFailure(e);
        return false;
    }
}
