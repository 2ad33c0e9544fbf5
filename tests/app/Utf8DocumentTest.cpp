// UTF-8 documents through the main window: real files with and without a
// byte-order mark open as characters, Save gives back the same bytes, an
// edit changes exactly the edited value's bytes, and files that are not
// UTF-8 stay Windows-1252 byte for byte. The status bar names the encoding
// and the HTML page declares it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/MainFormFixture.h"
#include "toolkit/TCustomDBGrid.h"
#include "toolkit/TStatusBar.h"

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

// Every character from U+00A0 to U+00FF, the euro sign, CJK, emoji (with a
// skin-tone modifier) and a combining accent.
QString Latin1Characters() {
  QString s;
  for (char16_t c = 0xA0; c <= 0xFF; ++c) s += QChar(c);
  return s;
}

class Utf8DocumentTest : public TMainFormFixture {
 protected:
  void SetUp() override {
    TMainFormFixture::SetUp();
    // Shown at its full size, so that every record of the small files is
    // in view and grid row n shows record n.
    Form->show();
  }
  // The text the grid shows for record `recNo`, field `field` (1 = Feld1;
  // data column 0 is the ID).
  QString Shown(int recNo, int field) const { return Form->DBGrid1->CellDisplayText(recNo, field); }
  QString EncodingPanel() const { return Form->StatusBar1->PanelText(1); }

  // Types `text` into field `field` (1 = Feld1) of record
  // `recNo` through the grid's editor and posts it.
  void TypeInto(int recNo, int field, const QString& text) {
    Form->Table1->SetRecNo(recNo);
    TCustomDBGrid* grid = Form->DBGrid1;
    grid->SetSelectedIndex(field);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(grid, &f2);
    ASSERT_TRUE(grid->EditorMode());
    grid->InplaceEditor()->selectAll();
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(grid->InplaceEditor(), &typed);
    Form->Table1->Post();
  }
};

TEST_F(Utf8DocumentTest, UnchangedSaveGivesBackTheSameBytes) {
  const QStringList values = {Latin1Characters(), "€ 12,50",        "日本語;中文",
                              "😀👍🏽",     "e\u0301t\u00e9", "plain"};
  for (const bool withBom : {false, true}) {
    SCOPED_TRACE(withBom ? "with BOM" : "without BOM");
    // Two values per line, separated and ended by ";" (the saved form).
    QByteArray file = withBom ? Bom : QByteArray();
    QString first;
    for (const QString& v : values) {
      const QString field = QString(v).replace(';', ',');
      if (first.isEmpty()) first = field;
      file += field.toUtf8() + ";" + QString::number(field.size()).toUtf8() + ";\r\n";
    }
    Open("doc.csv", file);
    EXPECT_EQ(EncodingPanel(), "UTF-8");
    EXPECT_EQ(Form->FieldCount, 2);
    ASSERT_EQ(Form->Table1->RecordCount(), values.size());
    EXPECT_EQ(Shown(1, 1), first);
    EXPECT_EQ(Shown(3, 1), QString("日本語,中文"));
    EXPECT_EQ(Shown(4, 1), QString("😀👍🏽"));
    Form->Speichern1Click();
    EXPECT_EQ(File("doc.csv"), file);
    AnswerDialogs("copy.csv");
    Form->Speichernals1Click();
    EXPECT_EQ(File("copy.csv"), file);
  }
}

TEST_F(Utf8DocumentTest, AnEditChangesExactlyThatValuesBytes) {
  const QByteArray before = Bom + QByteArray("Grüße;Köln;\r\n€;日本;\r\n😀;x;\r\n");
  Open("doc.csv", before);
  TypeInto(2, 2, "Ωß😀");
  EXPECT_EQ(Shown(2, 2), QString("Ωß😀"));
  Form->Speichern1Click();
  QByteArray expected = before;
  expected.replace(QByteArray("日本"), QString("Ωß😀").toUtf8());
  EXPECT_EQ(File("doc.csv"), expected);
}

TEST_F(Utf8DocumentTest, OtherFilesStayWindows1252ByteForByte) {
  const QByteArray files[] = {
      "Gr\xFC\xDF"
      "e;\x80;\r\n",                       // Windows-1252 text
      QByteArray("Grüße;") + "\xFC;\r\n",  // UTF-8 and a lone byte
      "\xC0\xAF;\xED\xA0\x80;\r\n",        // overlong, surrogate
      "plain;ascii;\r\n",
  };
  for (const QByteArray& file : files) {
    SCOPED_TRACE(file.toHex(' ').constData());
    Open("doc.csv", file);
    EXPECT_EQ(EncodingPanel(), "");
    EXPECT_EQ(Form->Table1->TextEncoding(), TTextEncoding::Windows1252);
    Form->Speichern1Click();
    EXPECT_EQ(File("doc.csv"), file);
  }
  // Shown byte by byte, as ever.
  EXPECT_EQ(Shown(1, 1), "plain");
  Open("doc.csv", QByteArray("Grüße;") + "\xFC;\r\n");
  EXPECT_EQ(Shown(1, 1), QStringLiteral(u"Gr\u00C3\u00BC\u00C3\u0178e"));  // "ß" is C3 9F
  EXPECT_EQ(Shown(1, 2), QString("ü"));
}

TEST_F(Utf8DocumentTest, TypedTextIsStoredInTheDocumentsEncoding) {
  Open("latin.csv",
       "Gr\xFC\xDF"
       "e;x;\r\n");
  TypeInto(1, 2, "€ä");
  EXPECT_EQ(Value(1, 2), QByteArray("\x80\xE4"));
  // A character that Windows-1252 cannot hold is refused.
  Form->Table1->SetRecNo(1);
  Form->DBGrid1->SetSelectedIndex(2);
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QApplication::sendEvent(Form->DBGrid1, &f2);
  QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString("日"));
  QApplication::sendEvent(Form->DBGrid1->InplaceEditor(), &typed);
  EXPECT_EQ(Value(1, 2), QByteArray("\x80\xE4"));
  Form->Table1->Cancel();

  Open("utf8.csv", "Grüße;x;\r\n");
  TypeInto(1, 2, "€日");
  EXPECT_EQ(Value(1, 2), QString("€日").toUtf8());
}

TEST_F(Utf8DocumentTest, SectionSignDelimiterIsTheCharacter) {
  // "ǧ" ends in the byte A7, the Windows-1252 byte of "§".
  const QByteArray file = QString("ǧa§b§\r\nc§ǧǧ§\r\n").toUtf8();
  Form->Delimiter = "\xA7";
  Open("doc.csv", file);
  EXPECT_EQ(Form->FieldCount, 2);
  EXPECT_EQ(Shown(1, 1), QString("ǧa"));
  EXPECT_EQ(Shown(2, 2), QString("ǧǧ"));
  Form->Speichern1Click();
  EXPECT_EQ(File("doc.csv"), file) << "written as C2 A7 after every value";
}

TEST_F(Utf8DocumentTest, HtmlPageDeclaresUtf8) {
  Open("doc.csv", Bom + QString("a<ü;€;\r\n").toUtf8());
  AnswerDialogs("page.html");
  Form->HTMLExport1Click();
  const QByteArray page = File("page.html");
  EXPECT_TRUE(page.startsWith("<!DOCTYPE")) << "no byte-order mark in the page";
  EXPECT_TRUE(page.contains(
      "<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
      "<title>"));
  EXPECT_TRUE(page.contains(QString("<td>a&lt;ü</td><td>€</td>").toUtf8()));

  Open("latin.csv", "a\xFC;\r\n");
  EXPECT_EQ(EncodingPanel(), "") << "a Windows-1252 document after a UTF-8 one";
  AnswerDialogs("page.html");
  Form->HTMLExport1Click();
  EXPECT_FALSE(File("page.html").contains("<meta"));
  EXPECT_TRUE(File("page.html").contains("<td>a\xFC</td>"));
}

}  // namespace
