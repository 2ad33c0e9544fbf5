#pragma once
// The engine's failures as the user reads them: each kind of SQLite result
// code becomes a German sentence; the engine's own text follows in
// parentheses, for whoever has to find out what happened.
#include <QString>

#include "platform/core/TabuloError.h"

struct sqlite3;

namespace EngineErrors {

// The German sentence for a result code (primary or extended).
QString Describe(int resultCode);

// "Datenbankfehler: <sentence> (<engine text>)". The engine text is left
// out when it adds nothing to the sentence.
ETabuloError FromCode(int resultCode, const QString& engineText);

// The connection's last failure.
ETabuloError FromConnection(sqlite3* db);

}  // namespace EngineErrors
