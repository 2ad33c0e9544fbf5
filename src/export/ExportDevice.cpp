/*
 * Writes an export text whole to a device, naming the file in the error when the device is one.
 */
#include "export/ExportDevice.h"

#include <QFileDevice>

#include "platform/core/AtomicFile.h"

void WriteExportText(QIODevice& device, const QByteArray& text) {
  const auto* file = qobject_cast<QFileDevice*>(&device);
  WriteAllBytes(device, text, file ? file->fileName() : QString());
}
