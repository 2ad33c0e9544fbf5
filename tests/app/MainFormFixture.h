#pragma once
// A main window in a temporary program directory, with its file dialogs
// answered by the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/TMainForm.h"
#include "common/TestSupport.h"
#include "dbe/TTable.h"
#include "platform/gui/FileDialogs.h"

class TMainFormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    QDir(Dir.path()).mkpath("database");
    Form = std::make_unique<TMainForm>(Dir.filePath("tabulo"));
    Form->Delimiter = ";";
    Form->QuoteSetting = "keiner";
  }
  void TearDown() override {
    Form->Table1->Close();
    SetFileDialogHandler({});
  }

  // Answers every file dialog with `name` in the program directory (cancel
  // for an empty name) and keeps the requests.
  void AnswerDialogs(const QString& name) {
    SetFileDialogHandler([this, name](const TFileDialogRequest& r) -> std::optional<QString> {
      Requests.push_back(r);
      if (name.isEmpty()) return std::nullopt;
      return Dir.filePath(name);
    });
  }
  // Opens `bytes` as the file `name` through the open command.
  void Open(const QString& name, const QByteArray& bytes) {
    TestSupport::WriteBytes(Dir.filePath(name), bytes);
    AnswerDialogs(name);
    Form->ffnen1Click();
    Requests.clear();
  }
  QByteArray File(const QString& name) { return TestSupport::ReadBytes(Dir.filePath(name)); }
  QByteArray Value(int recNo, int field) { return Form->Table1->ValueAt(recNo, field); }

  QTemporaryDir Dir;
  std::unique_ptr<TMainForm> Form;
  std::vector<TFileDialogRequest> Requests;
};
