#include "common/TestSupport.h"

#include <QFile>

namespace TestSupport {

QString DataPath(const QString& name) {
  return QString::fromLocal8Bit(qgetenv("TABULO_TEST_DATA")) + "/" + name;
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

TMessageRecorder::TMessageRecorder() {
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
