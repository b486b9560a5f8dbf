#pragma once

#include <QString>
#include <functional>

// Every message box of the program goes through here. The window layer installs
// a handler that shows real boxes; tests install one that records the texts.
namespace Messages
{

enum class Kind { Error, Hint, Notice, Question, Warning };

struct Box {
    Kind kind;
    QString caption;
    QString text;
    bool defaultNo = false; // questions: the second button is the default
};

// Shows the box; for questions returns true on Yes, otherwise true.
using Handler = std::function<bool(const Box&)>;

// Installs a handler and returns the previous one.
Handler setHandler(Handler handler);
bool show(const Box& box);

} // namespace Messages

void ShowErrorBox(const QString& text);
void ShowHintBox(const QString& text);
void ShowNoticeBox(const QString& text);
// Yes/No question; caption "Hint" as the program's questions have it.
bool AskYesNo(const QString& text, const QString& caption = QStringLiteral("Hint"),
              bool defaultNo = false);
