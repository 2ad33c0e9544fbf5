#pragma once
// Shared helpers for the tests: temporary directories, fixture paths, file
// bytes, and scripted answers for message boxes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cctype>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/MessageBoxes.h"

namespace TestSupport {

// Path of a file under tests/data.
QString DataPath(const QString& name);

// Names a TEST_P row after its Name member, so a failure says which case;
// characters a test name cannot hold become '_'.
struct TCaseName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& row) const {
    std::string name(row.param.Name);
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
  }
};

// A row name made from a case's own words, for tables whose rows carry no
// Name member: the index keeps names unique, the words tell the case.
std::string RowName(std::size_t index, const QByteArray& words);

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
