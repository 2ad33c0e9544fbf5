/*
 * Checks the two export writers, delimited text and an HTML page, against records held in memory:
 * exact output for edge cases, the HTML escaping against a byte-by-byte reference, and writing to
 * devices and files. Each case feeds a TRecordList, which hands the writer one array of views per
 * record and counts its walks. The shared tests run both writers through three entry points
 * (device, file, whole text) and compare the device and file output with the text form. The
 * failure cases use a device with a byte quota, a record that throws during the walk, and a file
 * size limit, then check that the old file survives and no temporary file is left.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <random>
#include <vector>

#include "common/FileSizeLimit.h"
#include "common/TestSupport.h"
#include "export/DelimitedText.h"
#include "export/HtmlPage.h"
#include "export/TByteWriter.h"
#include "export/TRecordSource.h"
#include "platform/core/TabuloError.h"

using namespace TestSupport;

namespace {

using TRecords = std::vector<std::vector<QByteArray>>;

// Records held in memory; counts its walks. `FailAt` makes visiting that
// record throw, as a table error during the walk would.
class TRecordList : public TRecordSource {
 public:
  // Walk pads a row shorter than fieldCount with empty views and ignores values beyond fieldCount.
  TRecordList(int fieldCount, TRecords records) : Count(fieldCount), Rows(std::move(records)) {}

  int FieldCount() const override { return Count; }
  void Walk(const std::function<void(const QByteArrayView* values)>& visit) override {
    ++Walks;
    // One slot more than Count is allocated, so values.data() points into the vector even when
    // Count is zero; that extra slot stays an empty view.
    std::vector<QByteArrayView> values(std::size_t(Count) + 1);
    for (size_t r = 0; r < Rows.size(); ++r) {
      // The check comes before the visit, so every record before FailAt has already reached the
      // writer when the error is thrown.
      if (r == FailAt) throw ETabuloError("Datenmenge ist nicht geöffnet");
      for (int k = 0; k < Count; ++k)
        values[k] = k < int(Rows[r].size()) ? QByteArrayView(Rows[r][k]) : QByteArrayView();
      visit(values.data());
    }
  }

  // size_t(-1) is the largest size_t, so no record index reaches it and by default the walk never
  // throws.
  size_t FailAt = size_t(-1);
  int Walks = 0;

 private:
  int Count;
  TRecords Rows;
};

// A device that takes only `Accept` bytes in all and refuses the rest.
class TFailingDevice : public QIODevice {
 public:
  explicit TFailingDevice(qint64 accept) : Accept(accept) { open(WriteOnly); }
  QByteArray Written;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    // Takes at most what is left of the quota, so a write that crosses it is cut short and the
    // next one fails; with Accept = 10, a 15-byte write takes 10 bytes and any later write returns
    // -1.
    const qint64 n = std::min(size, Accept - qint64(Written.size()));
    if (n <= 0) return -1;
    Written.append(data, n);
    return n;
  }

 private:
  qint64 Accept;
};

struct TDelimitedCase {
  const char* Name;
  int FieldCount;
  TRecords Records;
  QByteArray Delimiter;
  QByteArray Expected;
};

// Each value, the last of a record included, is followed by the delimiter, and each record ends
// with CR LF; an empty value becomes one blank, and values are neither quoted nor escaped.
TEST(DelimitedText, WritesEveryValueFollowedByTheDelimiter) {
  const TDelimitedCase cases[] = {
      {"empty value as a blank", 3, {{"a", "", "c"}}, ";", "a; ;c;\r\n"},
      {"tab", 3, {{"a", "", "c"}, {"d", "e", "f"}}, "\t", "a\t \tc\t\r\nd\te\tf\t\r\n"},
      {"delimiter and quotes kept unquoted", 2, {{"x;y", "\"q\""}}, ";", "x;y;\"q\";\r\n"},
      {"several characters", 2, {{"a", "b"}}, "<>", "a<>b<>\r\n"},
      {"Windows-1252 bytes unchanged",
       2,
       {{"\xE4\xA7", "\x80"}},
       "\xA7",
       "\xE4\xA7\xA7\x80\xA7\r\n"},
      {"blank value stays one blank", 1, {{" "}}, "|", " |\r\n"},
      {"no fields: empty lines", 0, {{}, {}}, ";", "\r\n\r\n"},
      {"empty table", 3, {}, ";", ""},
  };
  for (const auto& c : cases) {
    TRecordList records(c.FieldCount, c.Records);
    EXPECT_EQ(DelimitedText(records, c.Delimiter), c.Expected) << c.Name;
    // One walk per call shows that the writer builds its text in a single pass over the records.
    EXPECT_EQ(records.Walks, 1) << c.Name;
  }
}

// The fixed head and tail of a page whose title is the string the tests pass, with the given row
// markup between them; the title appears twice, each time followed by "- HTML Export".
QByteArray PageOf(const QByteArray& rows) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
         "<html>\r\n"
         "<head>\r\n"
         "<title>Kavlor Tabulo V1.2- HTML Export</title>\r\n"
         "</head>\r\n"
         "<body>\r\n"
         "<h3>Kavlor Tabulo V1.2- HTML Export</h3>\r\n"
         "<table width=\"100%\" border=\"1\">\r\n" +
         rows +
         "</table></body>\r\n"
         "</html>\r\n";
}

struct THtmlCase {
  const char* Name;
  int FieldCount;
  TRecords Records;
  QByteArray Rows;
};

// Each record is a tr element with all its cells on one line between CR LF breaks; an empty value
// becomes a blank cell, and only &, <, > and " are escaped, so an existing reference such as &amp;
// is escaped again.
TEST(HtmlPage, WritesOneRowPerRecord) {
  const THtmlCase cases[] = {
      {"empty table: head and tail only", 2, {}, ""},
      {"empty value as a blank cell",
       2,
       {{"a", ""}, {"c", "d"}},
       "<tr>\r\n<td>a</td><td> </td>\r\n</tr>\r\n<tr>\r\n<td>c</td><td>d</td>\r\n</tr>\r\n"},
      {"markup characters escaped",
       2,
       {{"a<b&c", "\"x\" > y"}},
       "<tr>\r\n<td>a&lt;b&amp;c</td><td>&quot;x&quot; &gt; y</td>\r\n</tr>\r\n"},
      {"references are escaped too", 1, {{"&amp;"}}, "<tr>\r\n<td>&amp;amp;</td>\r\n</tr>\r\n"},
      {"other bytes unchanged",
       1,
       {{"K\xFC"
         "che ' \xA7"}},
       "<tr>\r\n<td>K\xFC"
       "che ' \xA7</td>\r\n</tr>\r\n"},
      {"no fields: empty cell line", 0, {{}}, "<tr>\r\n\r\n</tr>\r\n"},
  };
  for (const auto& c : cases) {
    TRecordList records(c.FieldCount, c.Records);
    EXPECT_EQ(HtmlPage(records, "Kavlor Tabulo V1.2"), PageOf(c.Rows)) << c.Name;
    EXPECT_EQ(records.Walks, 1) << c.Name;
  }
}

// Every length and position around the eight-byte steps of the escaping,
// against a plain byte-by-byte reference.
TEST(HtmlPage, EscapingMatchesAPlainReference) {
  // Escapes the same four characters one byte at a time and copies every other byte, high ones
  // included, as it is.
  auto reference = [](const QByteArray& text) {
    QByteArray out;
    for (char c : text) {
      if (c == '&')
        out += "&amp;";
      else if (c == '<')
        out += "&lt;";
      else if (c == '>')
        out += "&gt;";
      else if (c == '"')
        out += "&quot;";
      else
        out += c;
    }
    return out;
  };
  // Mixes the four escaped characters with characters that stay unchanged, including bytes above
  // 0x7F, which are negative as a signed char.
  const char alphabet[] = {'a', '&', '<', '>', '"', '\xE4', '\'', '%', '=', '\xA6'};
  std::mt19937 random(5);
  for (int i = 0; i < 5000; ++i) {
    // Lengths from 0 to 39 span several eight-byte steps; about one byte in four is taken from the
    // alphabet and the rest stay 'x'.
    QByteArray text(int(random() % 40), 'x');
    for (char& c : text)
      if (random() % 4 == 0) c = alphabet[random() % sizeof alphabet];
    ASSERT_EQ(HtmlEscape(text), reference(text)) << text.toStdString();
  }
}

// The title goes through the same escaping as the values, in both places where it appears.
TEST(HtmlPage, TitleCannotBecomeMarkup) {
  TRecordList records(1, {});
  const QByteArray page = HtmlPage(records, "A&B <i>");
  EXPECT_TRUE(page.contains("<title>A&amp;B &lt;i&gt;- HTML Export</title>\r\n"));
  EXPECT_TRUE(page.contains("<h3>A&amp;B &lt;i&gt;- HTML Export</h3>\r\n"));
}

// Both writers, for the tests that hold for either.
struct TWriter {
  const char* Name;
  std::function<void(QIODevice&, TRecordSource&)> ToDevice;
  std::function<void(const QString&, TRecordSource&)> ToFile;
  std::function<QByteArray(TRecordSource&)> Text;
};

// Each entry gives the three forms of one writer with the same delimiter or title, so the output
// of ToDevice and ToFile can be compared byte for byte with that of Text.
const TWriter Writers[] = {
    {"delimited", [](QIODevice& d, TRecordSource& r) { WriteDelimitedText(d, r, ";"); },
     [](const QString& p, TRecordSource& r) { SaveDelimitedFile(p, r, ";"); },
     [](TRecordSource& r) { return DelimitedText(r, ";"); }},
    {"html", [](QIODevice& d, TRecordSource& r) { WriteHtmlPage(d, r, "T"); },
     [](const QString& p, TRecordSource& r) { SaveHtmlFile(p, r, "T"); },
     [](TRecordSource& r) { return HtmlPage(r, "T"); }},
};

// Empty values at both the start and the end of a record.
const TRecords Sample = {{"a", "b"}, {"", "c"}, {"d", ""}};

TEST(ExportWriters, WriteTheWholeTextToADevice) {
  // The large table passes the device several chunks, one value alone
  // larger than a chunk.
  TRecords large(60000, {"value", "<&>"});
  large[30000][0] = QByteArray(2 * TByteWriter::ChunkSize + 3, 'x');
  for (const auto& w : Writers) {
    for (const TRecords& rows : {Sample, large}) {
      TRecordList forText(2, rows), forDevice(2, rows);
      const QByteArray expected = w.Text(forText);
      QBuffer buffer;
      buffer.open(QIODevice::WriteOnly);
      w.ToDevice(buffer, forDevice);
      EXPECT_TRUE(buffer.data() == expected) << w.Name << " " << rows.size();
    }
  }
}

TEST(ExportWriters, AFailingDeviceIsAnError) {
  for (const auto& w : Writers) {
    TRecordList records(2, Sample);
    // Ten bytes is less than either writer's output for Sample (the delimited text alone is 18
    // bytes), so the device refuses a write before the end.
    TFailingDevice device(10);
    EXPECT_THROW(w.ToDevice(device, records), ETabuloError) << w.Name;
  }
}

TEST(ExportWriters, SaveReplacesTheFile) {
  QTemporaryDir dir;
  const QString target = dir.filePath("out");
  for (const auto& w : Writers) {
    // The old 10000 bytes are longer than the new text, so the comparison fails if the file is
    // overwritten in place without being cut short.
    WriteBytes(target, QByteArray(10000, 'o'));
    TRecordList forText(2, Sample), forFile(2, Sample);
    w.ToFile(target, forFile);
    EXPECT_EQ(ReadBytes(target), w.Text(forText)) << w.Name;
  }
}

TEST(ExportWriters, FailuresLeaveTheOldFileWhole) {
  QTemporaryDir dir;
  const QString target = dir.filePath("out.csv");
  const QByteArray old = "old;file;\r\n";
  // More than one chunk of text: the failures come after the first chunks
  // reached the temporary file.
  TRecords many(400000, {"some value", "another value"});

  for (const auto& w : Writers) {
    WriteBytes(target, old);
    {
      // Table error in the middle of the walk.
      TRecordList records(2, many);
      // The walk fails at record 360000 of 400000, after most of the text has been produced.
      records.FailAt = 360000;
      EXPECT_THROW(w.ToFile(target, records), ETabuloError) << w.Name;
    }
    {
      // The disk fills up while the new file is written.
      TRecordList records(2, many);
      // A file size limit of 4096 bytes makes a write to the new file fail; the message must name
      // the target in native separators.
      TFileSizeLimit limit(4096);
      ASSERT_TRUE(limit.Active);
      try {
        w.ToFile(target, records);
        ADD_FAILURE() << w.Name << ": no error";
      } catch (const ETabuloError& e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(target))) << w.Name;
      }
    }
    // After both failures the target still holds its old bytes and is the only file in the folder.
    EXPECT_EQ(ReadBytes(target), old) << w.Name;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"})
        << w.Name << ": temporary file left";
  }
}

}  // namespace
