#pragma once
// Texts the data-aware controls share.
#include <QString>

// Asked (OK / Cancel) before the navigator or the grid deletes a record.
inline const QString DeleteRecordQuestion = QStringLiteral("Datensatz löschen?");
