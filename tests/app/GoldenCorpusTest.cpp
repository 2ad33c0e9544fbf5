// The golden corpus: every folder of the test data holds a delimited file
// (input.*), its dialect (delimiter and quote as the settings lists name
// them), the file Save as writes after opening it and the page the HTML
// export writes. Each folder runs through the main window's real open,
// Save as and HTML export commands; a new case is a new folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>
#include <vector>

#include "app/MainFormFixture.h"
#include "common/TestSupport.h"
#include "settings/core/TSettingsModel.h"

using namespace TestSupport;

namespace {

QString CorpusDir() { return QString::fromLocal8Bit(qgetenv("TABULO_TEST_DATA")); }

// Every folder with a dialect file; empty when the data folder is missing.
std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  const QDir dir(CorpusDir());
  if (CorpusDir().isEmpty() || !dir.exists()) return names;
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    if (QFile::exists(dir.filePath(name + "/dialect"))) names.push_back(name.toStdString());
  return names;
}

// "delimiter=<list text>" and "quote=<list text>" lines (UTF-8), turned
// into the document state as the settings dialog would give it.
TDocumentSettings ReadDialect(const QString& path) {
  TSettingsModel settings;
  const QString text = QString::fromUtf8(ReadBytes(path));
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
    const qsizetype equals = line.indexOf('=');
    const QString key = line.left(equals);
    const QString value = line.mid(equals + 1).chopped(line.endsWith('\r') ? 1 : 0);
    if (key == "delimiter")
      settings.Delimiter = ChooseText(DelimiterEntries(), value);
    else if (key == "quote")
      settings.Quote = ChooseText(QuoteEntries(), value);
    else
      ADD_FAILURE() << "unknown dialect line: " << line.toStdString();
  }
  return settings.Document();
}

// Where two files first differ, for a readable failure.
std::string FirstDifference(const QByteArray& actual, const QByteArray& expected) {
  qsizetype at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const qsizetype from = std::max<qsizetype>(0, at - 20);
  return "sizes " + std::to_string(actual.size()) + " / " + std::to_string(expected.size()) +
         ", first difference at byte " + std::to_string(at) + ": written \"" +
         actual.mid(from, 60).toStdString() + "\", expected \"" +
         expected.mid(from, 60).toStdString() + "\"";
}

class GoldenCorpus : public TMainFormFixture, public ::testing::WithParamInterface<std::string> {};

TEST(GoldenCorpusFolder, HoldsCases) {
  ASSERT_FALSE(CorpusDir().isEmpty()) << "TABULO_TEST_DATA is not set";
  EXPECT_FALSE(CaseNames().empty()) << "no case folders in " << CorpusDir().toStdString();
}

TEST_P(GoldenCorpus, OpenSaveAsAndHtmlExportWriteTheExpectedFiles) {
  const QDir folder(CorpusDir() + "/" + QString::fromStdString(GetParam()));
  const QStringList inputs = folder.entryList({"input.*"}, QDir::Files);
  ASSERT_EQ(inputs.size(), 1) << "one input file per folder";
  for (const char* expected : {"dialect", "expected.csv", "expected.html"})
    ASSERT_TRUE(folder.exists(expected)) << expected << " missing";

  const TDocumentSettings dialect = ReadDialect(folder.filePath("dialect"));
  Form->Delimiter = dialect.Delimiter;
  Form->QuoteSetting = dialect.QuoteSetting;
  TMessageRecorder messages;
  Open(inputs[0], ReadBytes(folder.filePath(inputs[0])));
  ASSERT_TRUE(messages.Shown().empty()) << messages.LastText().toStdString();
  ASSERT_EQ(Form->OpenDialog1->FileName, Dir.filePath(inputs[0])) << "the file was not opened";

  AnswerDialogs("saved.csv");
  Form->Speichernals1Click();
  AnswerDialogs("page.html");
  Form->HTMLExport1Click();
  ASSERT_TRUE(messages.Shown().empty()) << messages.LastText().toStdString();

  const QByteArray saved = File("saved.csv");
  const QByteArray expectedSaved = ReadBytes(folder.filePath("expected.csv"));
  EXPECT_TRUE(saved == expectedSaved) << "saved file: " << FirstDifference(saved, expectedSaved);
  const QByteArray page = File("page.html");
  const QByteArray expectedPage = ReadBytes(folder.filePath("expected.html"));
  EXPECT_TRUE(page == expectedPage) << "HTML page: " << FirstDifference(page, expectedPage);
}

INSTANTIATE_TEST_SUITE_P(Folders, GoldenCorpus, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& row) {
                           return RowName(row.index, QByteArray::fromStdString(row.param));
                         });

}  // namespace
