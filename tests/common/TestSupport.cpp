/*
 * Implements the shared test helpers: fixture paths built from TABULO_TEST_DATA, row names,
 * whole-file reads and writes, and a message recorder that replaces the global message handler for
 * as long as it lives.
 */
#include "common/TestSupport.h"

#include <QFile>
#include <cctype>

namespace TestSupport {

QString DataPath(const QString& name) {
  return QString::fromLocal8Bit(qgetenv("TABULO_TEST_DATA")) + "/" + name;
}

std::string RowName(std::size_t index, const QByteArray& words) {
  std::string name = "row" + std::to_string(index);
  if (!words.isEmpty()) name += '_';
  // At most the first 40 bytes are used, and each non-alphanumeric byte becomes '_'; for example,
  // index 3 with "a b" gives "row3_a_b".
  for (const char ch : words.left(40))
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be opened gives an empty array, which looks the same as an empty file.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

TMessageRecorder::TMessageRecorder() {
  // The previous handler is kept so that the destructor can reinstate it; recorders nested in
  // scopes therefore restore in reverse order.
  Previous = SetMessageHandler([this](const TMessageRequest& r) {
    Requests.push_back(r);
    if (Answers.empty()) return r.Kind == TMsgKind::Confirmation ? TMsgResult::Yes : TMsgResult::Ok;
    TMsgResult a = Answers.front();
    Answers.pop_front();
    return a;
  });
}

TMessageRecorder::~TMessageRecorder() { SetMessageHandler(Previous); }

}  // namespace TestSupport
