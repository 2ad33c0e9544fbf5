#pragma once
// Writing a collected export text to a device in one piece.
#include <QByteArray>

class QIODevice;

// Throws ETabuloError naming the device's file (if it is one) when not every
// byte could be written.
void WriteExportText(QIODevice& device, const QByteArray& text);
