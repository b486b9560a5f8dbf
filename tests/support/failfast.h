#pragma once

#include <QString>
#include <QtTest>
#include <source_location>
#include <stdexcept>

// Stops the running test where a helper's step failed: the failure is recorded
// with the helper's text and place, and the exception ends the test function
// (Qt Test reports it as unhandled), so the test never goes on to fail later
// on a value the failed step should have made.
[[noreturn]] inline void FailTestHere(const QString& why,
                                      std::source_location where = std::source_location::current())
{
    QTest::qFail(qPrintable(why), where.file_name(), int(where.line()));
    throw std::runtime_error(why.toStdString());
}

// The outcome of a service step the test needs: returned when it succeeded
// (`ok`), else the test stops here with its message (`error` or `message`).
template <typename Outcome>
const Outcome& Required(const Outcome& outcome,
                        std::source_location where = std::source_location::current())
{
    if (!outcome.ok) {
        if constexpr (requires { outcome.error; })
            FailTestHere(outcome.error, where);
        else
            FailTestHere(outcome.message, where);
    }
    return outcome;
}
