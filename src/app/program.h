#pragma once

#include <memory>

class OrvekApplication;
class TfrmMain;

// The main window for the logged-in operator, wired to the account dialog for
// "Change Operator" and "Change Account-book", initialised and shown maximised.
std::unique_ptr<TfrmMain> startMainWindow();

// The whole program: start-up and login, then the main window until it closes.
int runProgram(OrvekApplication& app);
