#pragma once

// Shows the program's message boxes (Messages) as real dialogs: information icon
// for errors, hints and notices, question icon with Yes/No for questions.
void InstallWidgetMessageHandler();
