#pragma once
// The desktop shell's "open" verb: hands a document to the program the user
// registered for it.
#include <QString>
#include <functional>

// True when the document was handed over; false when it does not exist or
// no program could take it.
bool ShellOpenDocument(const QString& path);

// Tests replace the desktop with their own handler.
using TShellOpenHandler = std::function<bool(const QString& path)>;
TShellOpenHandler SetShellOpenHandler(TShellOpenHandler handler);
