#pragma once

#include <exception>
#include <functional>

// How the windows show what a service refused or what went wrong: a refusal as
// the hint or error its code calls for, anything else as an error with its text.
void ShowFailure(const std::exception& failure);

// Runs `work`; when it throws, shows the failure and returns false.
bool Attempt(const std::function<void()>& work);

class QString;
// Writes what the program's operator did to the user log; a row that could not
// be written is shown.
void LogOperatorAction(const QString& text);
