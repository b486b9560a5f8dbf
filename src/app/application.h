#pragma once

#include <QApplication>
#include <exception>

// The program's application object. An exception that escapes an event handler
// ends up here instead of ending the program: a lost connection to the database
// is repaired once (the program ends when that fails); any other error is shown
// and the program goes on.
class OrvekApplication : public QApplication
{
    Q_OBJECT
public:
    OrvekApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // What notify() does with an escaped exception.
    void handleException(const std::exception& error);

private:
    // Set while an exception is being handled: the message box runs its own
    // event loop, and an error inside it must not start a second reconnection.
    bool m_handling = false;
};
