// The record navigator over a real work table.
#include <QTest>
#include <algorithm>
#include <functional>

#include "common/TestSupport.h"
#include "dbe/DbeTestSupport.h"
#include "dbe/TDataSource.h"
#include "toolkit/TDBNavigator.h"

namespace {

// Three records in a two-field table, with the navigator bound through Source and placed on record
// 1.
class DBNavigatorTest : public DbeTest::TTableFixture {
 protected:
  void SetUp() override {
    OpenFresh(2);
    DbeTest::AppendRows(Table, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    Table.First();
    Source.SetDataSet(&Table);
    Navigator.SetDataSource(&Source);
  }
  // Removes the table from the source at the end of each test.
  void TearDown() override { Source.SetDataSet(nullptr); }

  // Enabled buttons as a string of 0/1 in button order.
  QString Enabled() const {
    QString s;
    for (int i = 0; i < NavButtonCount; ++i)
      s += Navigator.Button(static_cast<TNavigateBtn>(i))->isEnabled() ? '1' : '0';
    return s;
  }
  void ClickButton(TNavigateBtn b) { QTest::mouseClick(Navigator.Button(b), Qt::LeftButton); }

  TDataSource Source;
  TDBNavigator Navigator{"DBNavigator1", nullptr};
};

TEST_F(DBNavigatorTest, TenButtonsInOrderLeftToRightWithGermanHints) {
  // Ten buttons fill 240 pixels; each one lies to the right of the one before, and the last ends
  // at x 239.
  Navigator.resize(240, 25);
  const QStringList hints = {"Erster Datensatz",      "Vorheriger Datensatz",
                             "Nächster Datensatz",    "Letzter Datensatz",
                             "Datensatz einfügen",    "Datensatz löschen",
                             "Datensatz bearbeiten",  "Datensatz speichern",
                             "Bearbeitung abbrechen", "Daten aktualisieren"};
  int lastX = -1;
  for (int i = 0; i < NavButtonCount; ++i) {
    TNavButton* b = Navigator.Button(static_cast<TNavigateBtn>(i));
    EXPECT_STREQ(b->metaObject()->className(), "TNavButton");
    EXPECT_TRUE(b->inherits("TSpeedButton"));
    EXPECT_EQ(b->accessibleName(), hints[i]);
    EXPECT_EQ(b->toolTip(), hints[i]);
    EXPECT_GT(b->x(), lastX);
    lastX = b->x();
    EXPECT_EQ(b->height(), 25);
    EXPECT_EQ(b->NumGlyphs(), 2);
  }
  EXPECT_EQ(Navigator.Button(nbRefresh)->geometry().right(), 239);
}

TEST_F(DBNavigatorTest, EnabledStatesFollowTheDataset) {
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    const char* Expected;  // first prior next last insert delete edit post cancel refresh
  };
  // The cases share one table; each one puts it in its own state, and any pending edit or insert
  // is cancelled before the next case.
  const std::vector<TCase> cases = {
      {"first record after opening", [&] { Table.First(); }, "0011111001"},
      {"middle record", [&] { Table.First(), Table.Next(); }, "1111111001"},
      {"last record", [&] { Table.Last(); }, "1100111001"},
      {"editing", [&] { Table.First(), Table.Next(), Table.Edit(); }, "1111110111"},
      {"inserting", [&] { Table.Append(); }, "1111110111"},
      {"closed", [&] { Table.Close(); }, "0000000000"},
      {"empty table", [&] { OpenFresh(2), Source.SetDataSet(nullptr), Source.SetDataSet(&Table); },
       "0000101001"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Setup();
    EXPECT_EQ(Enabled(), QString(c.Expected));
    // A closed table cannot be cancelled, so the closed case skips this.
    if (Table.Active()) Table.Cancel();
  }
  // A disabled navigator disables every button.
  Navigator.setEnabled(false);
  EXPECT_EQ(Enabled(), QString("0000000000"));
}

TEST_F(DBNavigatorTest, ButtonsActOnTheDataset) {
  ClickButton(nbNext);
  EXPECT_EQ(Table.RecNo(), 2);
  ClickButton(nbLast);
  EXPECT_EQ(Table.RecNo(), 3);
  ClickButton(nbPrior);
  EXPECT_EQ(Table.RecNo(), 2);
  ClickButton(nbFirst);
  EXPECT_EQ(Table.RecNo(), 1);
  ClickButton(nbEdit);
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  Table.Fields(1).SetAsString("x");
  ClickButton(nbPost);
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.ValueAt(1, 1), "x");
  ClickButton(nbInsert);
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  ClickButton(nbCancel);
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.RecordCount(), 3);
  // A dropped new record leaves the cursor on the last record.
  EXPECT_EQ(Table.RecNo(), 3);
  // Refresh finishes a changed pending record.
  ClickButton(nbFirst);
  ClickButton(nbEdit);
  Table.Fields(2).SetAsString("y");
  // The changed value in record 1 is posted, and the dataset returns to browse.
  ClickButton(nbRefresh);
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.ValueAt(1, 2), "y");
}

TEST_F(DBNavigatorTest, DeleteAsksOkOrCancel) {
  TestSupport::TMessageRecorder messages;
  // Record 2 holds "b"; after the Ok answer only "a" and "c" remain in field 1.
  Table.Next();
  messages.Answer(TMsgResult::Cancel);
  ClickButton(nbDelete);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::OkCancel);
  EXPECT_EQ(messages.Shown()[0].Text, QString::fromUtf8("Datensatz löschen?"));
  EXPECT_EQ(Table.RecordCount(), 3);
  messages.Answer(TMsgResult::Ok);
  ClickButton(nbDelete);
  EXPECT_EQ(Table.RecordCount(), 2);
  EXPECT_EQ(DbeTest::Column(Table, 1), (std::vector<QByteArray>{"a", "c"}));
}

}  // namespace
