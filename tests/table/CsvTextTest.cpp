// Reading a delimited file into lines: the kinds of line end, empty lines,
// and the files that are refused with a message naming them. Also the
// progress positions of a load.
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "common/TestSupport.h"
#include "platform/core/TabuloError.h"
#include "table/CsvImport.h"
#include "table/TCsvText.h"
#include "table/TLineSplitter.h"

namespace {

struct TLinesCase {
  QByteArray Bytes;
  QList<QByteArray> Lines;
};

TEST(CsvTextLines, LineEndsOfEveryKind) {
  const TLinesCase cases[] = {
      {"a;b\r\nc;d\r\n", {"a;b", "c;d"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r\n\n\rc", {"a", "", "", "c"}},
      {"x", {"x"}},
      {";", {";"}},
      {"\xa7\xe4\xff\r\n", {"\xa7\xe4\xff"}},
  };
  for (const TLinesCase& c : cases) {
    const TCsvText text = TCsvText::FromBytes(c.Bytes, "t.csv");
    QList<QByteArray> lines;
    for (qsizetype i = 0; i < text.LineCount(); ++i) lines.append(text.Line(i).toByteArray());
    EXPECT_EQ(lines, c.Lines) << c.Bytes.toHex(' ').constData();
  }
}

// Each refusal names the file, so the user knows which one was meant.
class CsvTextRefusal : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return Dir.filePath(name); }
  QString MessageOfRead(const QString& path) {
    try {
      TCsvText::Read(path);
    } catch (const ETabuloError& e) {
      return e.message();
    }
    ADD_FAILURE() << "no error for " << path.toStdString();
    return {};
  }
  QTemporaryDir Dir;
};

TEST_F(CsvTextRefusal, MissingEmptyFolderAndNul) {
  TestSupport::WriteBytes(Path("leer.csv"), "");
  TestSupport::WriteBytes(Path("nul.csv"), QByteArray("a;b\r\nc;d\r\ne\0f;g\r\n", 17));
  ASSERT_TRUE(QDir(Dir.path()).mkdir("ordner.csv"));

  const QString missing = MessageOfRead(Path("fehlt.csv"));
  EXPECT_TRUE(missing.contains(Path("fehlt.csv")) && missing.contains("nicht gefunden"))
      << missing.toStdString();
  const QString empty = MessageOfRead(Path("leer.csv"));
  EXPECT_TRUE(empty.contains(Path("leer.csv")) && empty.contains("leer")) << empty.toStdString();
  const QString folder = MessageOfRead(Path("ordner.csv"));
  EXPECT_TRUE(folder.contains(Path("ordner.csv")) && folder.contains("Ordner"))
      << folder.toStdString();
  // The NUL sits on the third line.
  const QString nul = MessageOfRead(Path("nul.csv"));
  EXPECT_TRUE(nul.contains(Path("nul.csv")) && nul.contains("NUL") && nul.contains("Zeile 3"))
      << nul.toStdString();
}

TEST_F(CsvTextRefusal, UnreadableFile) {
  TestSupport::WriteBytes(Path("gesperrt.csv"), "a;b\r\n");
  ASSERT_TRUE(QFile::setPermissions(Path("gesperrt.csv"), QFileDevice::Permissions()));
  // Root reads files whatever their permissions: the read runs with the file
  // system rights of an ordinary user, which also drops the override rights.
  const bool root = geteuid() == 0;
  if (root) setfsuid(65534);
  const bool dropped = !root || setfsuid(-1) == 65534;
  const QString message = MessageOfRead(Path("gesperrt.csv"));
  if (root) setfsuid(0);
  ASSERT_TRUE(dropped) << "could not take an ordinary user's file rights";
  EXPECT_TRUE(message.contains(Path("gesperrt.csv"))) << message.toStdString();
}

TEST(CsvTextRead, ReadsTheFileOnDisk) {
  QTemporaryDir dir;
  const QString path = dir.filePath("daten.csv");
  TestSupport::WriteBytes(path, "1;M\xfcller\r\n\r\n3;x\r\n");
  const TCsvText text = TCsvText::Read(path);
  ASSERT_EQ(text.LineCount(), 3);
  EXPECT_EQ(text.Line(0).toByteArray(), QByteArray("1;M\xfcller"));
  EXPECT_TRUE(text.Line(1).isEmpty());
  EXPECT_EQ(text.Line(2).toByteArray(), QByteArray("3;x"));
}

// A file read in pieces (as large files are) gives what the same bytes give
// in memory: lines, encoding, field count and refusals, with the pieces
// small enough that lines, CR LF pairs and UTF-8 sequences meet their ends.
TEST(CsvTextInPieces, SameAsInMemory) {
  QByteArray longLine(100, 'x');
  const QByteArray files[] = {
      "a;b\r\nc;d\r\n",
      "a\rb\r\n\r\nc\n\rd",
      "a;b;c\r\n;;;;x;\r\n" + longLine + "\r\n\r",
      "\xEF\xBB\xBFk;\xC3\xA4\r\n\xE2\x82\xAC;y\r\n",
      "1;\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\r\n2;M\xFCller\r\n",
      "1;\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\r\n2;\xE2\x82\xAC",
      "x",
      // "a§ǧb": the byte A7 of "§" ends the character "ǧ" too.
      "a\xC2\xA7\xC7\xA7"
      "b;\"q\";\r\nc\r\n",
  };
  QTemporaryDir dir;
  int number = 0;
  for (const QByteArray& bytes : files) {
    for (qsizetype piece : {16, 17, 1000}) {
      SCOPED_TRACE("file " + std::to_string(number) + ", pieces of " + std::to_string(piece));
      const QString path = dir.filePath(QString::number(++number) + ".csv");
      TestSupport::WriteBytes(path, bytes);
      TCsvText::TReadSizes sizes;
      sizes.InMemoryUpTo = 0;
      sizes.PieceBytes = piece;
      const TCsvText streamed = TCsvText::Read(path, sizes);
      const TCsvText whole = TCsvText::FromBytes(bytes, path);
      EXPECT_FALSE(streamed.InMemory());
      ASSERT_EQ(streamed.LineCount(), whole.LineCount());
      EXPECT_EQ(streamed.Encoding(), whole.Encoding());
      QList<QByteArray> lines;
      streamed.ForEachLine([&](qsizetype index, QByteArrayView line) {
        EXPECT_EQ(index, lines.size());
        lines << line.toByteArray();
      });
      for (qsizetype i = 0; i < whole.LineCount(); ++i)
        EXPECT_EQ(lines.value(i), whole.Line(i).toByteArray()) << "line " << i;
      // Settings that split both encodings alike are counted while reading;
      // a "§" delimiter is a character of its own in UTF-8 and is not.
      const std::pair<QByteArray, QByteArray> settings[] = {
          {";", "keiner"}, {";", "\""}, {"\xA7", "keiner"}};
      for (const auto& [delimiter, quote] : settings) {
        TLineSplitter early(delimiter, quote);
        const TCsvText counted = TCsvText::Read(path, sizes, &early);
        TLineSplitter splitter(delimiter, quote, whole.Encoding().Encoding);
        const int expected = whole.FieldCount(splitter);
        EXPECT_EQ(streamed.FieldCount(splitter), expected) << delimiter.toStdString();
        EXPECT_EQ(counted.CountedFields(), early.EncodingMatters() ? -1 : expected)
            << delimiter.toStdString();
        EXPECT_EQ(early.EncodingMatters(), delimiter == "\xA7");
      }
    }
  }
}

TEST(CsvTextInPieces, RefusalsAndAChangedFile) {
  QTemporaryDir dir;
  TCsvText::TReadSizes sizes;
  sizes.InMemoryUpTo = 0;
  sizes.PieceBytes = 16;
  auto messageOf = [&](const QString& path) {
    try {
      TCsvText::Read(path, sizes);
    } catch (const ETabuloError& e) {
      return e.message();
    }
    return QString();
  };
  const QString nul = dir.filePath("nul.csv");
  TestSupport::WriteBytes(nul, QByteArray("a;b\r\nc;d\r\ne;f\r\ng;h\r\ni;j\r\nk;\0\r\n", 28));
  EXPECT_TRUE(messageOf(nul).contains("in Zeile 6 ein NUL-Zeichen"))
      << messageOf(nul).toStdString();
  const QString bom = dir.filePath("bom.csv");
  TestSupport::WriteBytes(bom, "\xEF\xBB\xBF");
  EXPECT_TRUE(messageOf(bom).contains("leer")) << messageOf(bom).toStdString();

  const QString changing = dir.filePath("changing.csv");
  TestSupport::WriteBytes(changing, "a;b\r\nc;d\r\n");
  const TCsvText text = TCsvText::Read(changing, sizes);
  TestSupport::WriteBytes(changing, "a;b\r\nc;d\r\ne;f\r\n");
  try {
    text.ForEachLine([](qsizetype, QByteArrayView) {});
    ADD_FAILURE() << "a changed file was walked";
  } catch (const ETabuloError& e) {
    EXPECT_TRUE(e.message().contains("während des Öffnens geändert")) << e.message().toStdString();
  }
}

TEST(CsvImportProgress, PositionsRoundHalvesToEven) {
  const struct {
    qsizetype Count;
    std::vector<int> Positions;
  } cases[] = {
      {8, {12, 25, 38, 50, 62, 75, 88, 100}},
      {3, {33, 67, 100}},
      {1, {100}},
      // k / 16 is exact in binary, so the halves really are halves.
      {16, {6, 12, 19, 25, 31, 38, 44, 50, 56, 62, 69, 75, 81, 88, 94, 100}},
  };
  for (const auto& c : cases) {
    std::vector<int> positions;
    for (qsizetype done = 1; done <= c.Count; ++done)
      positions.push_back(ProgressPosition(done, c.Count));
    EXPECT_EQ(positions, c.Positions) << c.Count << " lines";
  }
  // 23 of 40 lines are exactly 57.5 %, which binary floating point holds as
  // a little less.
  EXPECT_EQ(ProgressPosition(23, 40), 58);
  EXPECT_EQ(ProgressPosition(1, 200), 0);
  EXPECT_EQ(ProgressPosition(3, 200), 2);
  // Every position is the integer nearest to done / count * 100, a half
  // going to the even one: 2 * count * |exact - position| <= count.
  for (qsizetype count = 1; count <= 400; ++count) {
    for (qsizetype done = 0; done <= count; ++done) {
      const qint64 position = ProgressPosition(done, count);
      const qint64 twiceError = 2 * std::abs(100 * done - position * count);
      ASSERT_LE(twiceError, count) << done << " of " << count;
      if (twiceError == count) {
        ASSERT_EQ(position % 2, 0) << done << " of " << count;
      }
    }
  }
}

}  // namespace
