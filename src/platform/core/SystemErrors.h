#pragma once
// What the operating system reports for a failed file operation, as a
// German sentence the user can act on. The system's own text follows in
// parentheses where the sentence is a general one.
#include <QString>

// The sentence for an errno value.
QString SystemErrorText(int errorNumber);
