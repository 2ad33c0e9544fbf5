#pragma once
// Shows the program's message boxes as real dialogs: installs the handler
// behind ShowErrorBox, ConfirmBox and the others.
void InstallMessageBoxDialogs();
