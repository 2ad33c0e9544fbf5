// The settings model without the dialog: the position rules of a list, the
// document state it gives, and the INI round trip.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "common/TestSupport.h"
#include "platform/core/TabuloError.h"
#include "settings/core/TSettingsModel.h"

using namespace TestSupport;

namespace {

// One row of the position table: the list state before, the position asked for, and the state
// SelectPosition must return.
struct TSelectCase {
  const char* Name;
  TListChoice Before;
  int Position;
  TListChoice After;
};

class SelectPositionRules : public ::testing::TestWithParam<TSelectCase> {};

TEST_P(SelectPositionRules, FollowTheListControl) {
  const TSelectCase& c = GetParam();
  const TListChoice after = SelectPosition(c.Before, DelimiterEntries(), c.Position);
  EXPECT_EQ(after.Selected, c.After.Selected);
  EXPECT_EQ(after.Text, c.After.Text);
  // Position 18 lies one past the last entry, which is 17 in the "lastEntry" row, so the cleared
  // list reports -1 there; every other row reports the position it asked for.
  EXPECT_EQ(ReportedPosition(after, DelimiterEntries()), c.Position == 18 ? -1 : c.Position);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SelectPositionRules,
    ::testing::Values(TSelectCase{"selectsTheEntry", {0, ";"}, 4, {4, "Tab"}},
                      TSelectCase{"lastEntry", {0, ";"}, 17, {17, "-"}},
                      TSelectCase{"minusOneClears", {0, ";"}, -1, {-1, ""}},
                      TSelectCase{"beyondTheListClears", {4, "Tab"}, 18, {-1, ""}},
                      // Already reported: the list is left alone.
                      TSelectCase{"unchangedWhenReported", {2, ","}, 2, {2, ","}},
                      TSelectCase{"noSelectionKeepsItsText", {-1, "keiner"}, -1, {-1, "keiner"}},
                      // A typed text over the selected entry reports -1, so
                      // selecting that same position replaces the text.
                      TSelectCase{"typedTextReplaced", {0, "xy"}, 0, {0, ";"}},
                      TSelectCase{"typedTextKeptForMinusOne", {0, "xy"}, -1, {0, "xy"}}),
    TCaseName());

TEST(SettingsModel, ChoosingATextPicksItsEntryOrCountsAsTyped) {
  // Matching is case-sensitive: "Tab" picks entry 4, while "tab" matches no entry and is kept as
  // typed text at -1.
  EXPECT_EQ(ChooseText(DelimiterEntries(), "Tab"), (TListChoice{4, "Tab"}));
  EXPECT_EQ(ChooseText(DelimiterEntries(), "tab"), (TListChoice{-1, "tab"}));
  EXPECT_EQ(ChooseText(QuoteEntries(), "´"), (TListChoice{3, "´"}));
  // A text with no entry of its own always reports -1.
  EXPECT_EQ(ReportedPosition(ChooseText(DelimiterEntries(), "ab"), DelimiterEntries()), -1);
}

TEST(SettingsModel, DocumentTranslatesOnlyTabAndSpace) {
  // Only the exact texts "Tab" and "Space" become a tab and a blank; another case, a trailing
  // blank or an empty text pass through unchanged.
  const std::pair<QString, QByteArray> cases[] = {{"Tab", "\t"},  {"Space", " "},   {"§", "\xA7"},
                                                  {"tab", "tab"}, {"Tab ", "Tab "}, {"", ""}};
  for (const auto& [text, delimiter] : cases) {
    TSettingsModel settings;
    settings.Delimiter = ChooseText(DelimiterEntries(), text);
    settings.Quote = ChooseText(QuoteEntries(), "´");
    EXPECT_EQ(settings.Document().Delimiter, delimiter) << text.toStdString();
    EXPECT_EQ(settings.Document().QuoteSetting, QByteArray("\xB4"));
  }
  // A model left as constructed gives ";" and "keiner" without any choice being made.
  const TSettingsModel designed;
  EXPECT_EQ(designed.Document().Delimiter, ";");
  EXPECT_EQ(designed.Document().QuoteSetting, "keiner");
}

TEST(SettingsModel, SaveWritesPositionsAndLoadSelectsThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ini = dir.filePath("Tabulo.ini");
  TSettingsModel saved(ini);
  saved.Delimiter = ChooseText(DelimiterEntries(), "|");
  saved.Quote = ChooseText(QuoteEntries(), "q");  // typed: stored as -1
  saved.Save();
  // Only list positions are written, with CR LF line ends, so the typed quote text is not kept and
  // is stored as -1.
  EXPECT_EQ(ReadBytes(ini), QByteArray("[Settings]\r\nDelimiter2=1\r\nFelddelimiter=-1\r\n"));

  TSettingsModel loaded(ini);
  loaded.Load();
  EXPECT_EQ(loaded.Delimiter, (TListChoice{1, "|"}));
  // A fresh model has no quote selection; loading -1 leaves it that way and keeps the model's own
  // text, so "q" does not come back.
  EXPECT_EQ(loaded.Quote, (TListChoice{-1, "keiner"})) << "no selection before, none after";
  EXPECT_EQ(loaded.Document().Delimiter, "|");
}

TEST(SettingsModel, UnreadableFileReadsAsDefaultsAndAFailedSaveNamesTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A folder at the INI path makes the file unreadable; Load then resets both choices to the first
  // entry instead of failing, as the Tab set before it shows.
  QDir(dir.path()).mkdir("Tabulo.ini");  // a folder where the file should be
  TSettingsModel settings(dir.filePath("Tabulo.ini"));
  settings.Delimiter = ChooseText(DelimiterEntries(), "Tab");
  settings.Load();
  EXPECT_EQ(settings.Delimiter, (TListChoice{0, ";"}));
  EXPECT_EQ(settings.Quote, (TListChoice{0, "keiner"}));

  // The parent folder does not exist, so Save has to throw, and the message must hold the path
  // with native separators.
  const TSettingsModel missing(dir.filePath("missing/Tabulo.ini"));
  try {
    missing.Save();
    // Reached only when Save returns without throwing.
    ADD_FAILURE() << "no error";
  } catch (const ETabuloError& e) {
    EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(missing.IniFileName())))
        << e.message().toStdString();
  }
}

}  // namespace
