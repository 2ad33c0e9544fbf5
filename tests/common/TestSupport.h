#pragma once
// Shared helpers for the tests: temporary directories, fixture paths, file
// bytes, and scripted answers for message boxes.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <vector>

#include "platform/core/MessageBoxes.h"

namespace TestSupport {

// Path of a file under tests/data.
QString DataPath(const QString& name);

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

// Records every message box shown while it lives and answers them from a
// queue (Ok / Yes when the queue is empty).
class TMessageRecorder {
 public:
  TMessageRecorder();
  ~TMessageRecorder();
  void Answer(TMsgResult result) { Answers.push_back(result); }
  const std::vector<TMessageRequest>& Shown() const { return Requests; }
  QString LastText() const { return Requests.empty() ? QString() : Requests.back().Text; }
  void Clear() { Requests.clear(); }

 private:
  std::vector<TMessageRequest> Requests;
  std::deque<TMsgResult> Answers;
  TMessageHandler Previous;
};

}  // namespace TestSupport
