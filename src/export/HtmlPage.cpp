#include "export/HtmlPage.h"

#include <algorithm>
#include <cstring>

#include "export/TByteWriter.h"
#include "export/TRecordSource.h"
#include "platform/core/AtomicFile.h"

namespace {

void AddLine(TByteWriter& page, const QByteArray& line) {
  page.Append(line);
  page.Append("\r\n");
}

// The bytes that need a character reference.
bool IsMarkup(char c) { return c == '&' || c == '<' || c == '>' || c == '"'; }

// Whether any of the eight bytes of `word` is one of them: a byte equal to
// c turns into a zero byte of word ^ c, which the borrow trick detects.
bool HasMarkup(quint64 word) {
  constexpr quint64 Ones = 0x0101010101010101ULL;
  constexpr quint64 Highs = 0x8080808080808080ULL;
  const auto hasZero = [](quint64 x) { return (x - Ones) & ~x & Highs; };
  return (hasZero(word ^ (Ones * '&')) | hasZero(word ^ (Ones * '<')) |
          hasZero(word ^ (Ones * '>')) | hasZero(word ^ (Ones * '"'))) != 0;
}

// The next `size` (1 to 8) bytes at `p` packed into a word for HasMarkup:
// each of them appears in it, the rest of the word repeats them or is zero.
// Loads of fixed sizes straight from `p` keep this quick for short values.
quint64 Word(const char* p, qsizetype size) {
  if (size == 8) {
    quint64 word;
    std::memcpy(&word, p, 8);
    return word;
  }
  if (size >= 4) {
    quint32 low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + size - 4, 4);
    return low | quint64(high) << 32;
  }
  const auto byte = [](char c) { return quint64(static_cast<unsigned char>(c)); };
  return byte(p[0]) | byte(p[size / 2]) << 8 | byte(p[size - 1]) << 16;
}

void AppendReference(TByteWriter& out, char c) {
  switch (c) {
    case '&':
      out.Append("&amp;");
      break;
    case '<':
      out.Append("&lt;");
      break;
    case '>':
      out.Append("&gt;");
      break;
    default:
      out.Append("&quot;");
  }
}

// Copies the runs between markup characters in one piece each, looking at
// eight bytes at a time: most values hold none and cost a single copy.
void AppendEscaped(TByteWriter& out, QByteArrayView text) {
  const char* run = text.data();
  const char* const end = run + text.size();
  const char* p = run;
  while (p != end) {
    const auto size = std::min<qsizetype>(end - p, 8);
    if (!HasMarkup(Word(p, size))) {
      p += size;
      continue;
    }
    for (const char* const stop = p + size; p != stop; ++p) {
      if (!IsMarkup(*p)) continue;
      out.Append(run, p - run);
      AppendReference(out, *p);
      run = p + 1;
    }
  }
  out.Append(run, end - run);
}

void WritePage(TByteWriter& page, TRecordSource& records, const QByteArray& appTitle,
               TTextEncoding encoding) {
  const QByteArray title = HtmlEscape(appTitle) + "- HTML Export";
  AddLine(page, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  AddLine(page, "<html>");
  AddLine(page, "<head>");
  if (encoding == TTextEncoding::Utf8)
    AddLine(page, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
  AddLine(page, "<title>" + title + "</title>");
  AddLine(page, "</head>");
  AddLine(page, "<body>");
  AddLine(page, "<h3>" + title + "</h3>");
  AddLine(page, "<table width=\"100%\" border=\"1\">");

  const int fieldCount = records.FieldCount();
  records.Walk([&](const QByteArrayView* values) {
    page.Append("<tr>\r\n");
    for (int i = 0; i < fieldCount; ++i) {
      page.Append("<td>");
      if (values[i].isEmpty())
        page.Append(' ');
      else
        AppendEscaped(page, values[i]);
      page.Append("</td>");
    }
    page.Append("\r\n</tr>\r\n");
  });

  AddLine(page, "</table></body>");
  AddLine(page, "</html>");
}

}  // namespace

QByteArray HtmlEscape(const QByteArray& text) {
  TByteWriter out;
  AppendEscaped(out, text);
  return out.Take();
}

QByteArray HtmlPage(TRecordSource& records, const QByteArray& appTitle, TTextEncoding encoding) {
  TByteWriter page;
  WritePage(page, records, appTitle, encoding);
  return page.Take();
}

void WriteHtmlPage(QIODevice& device, TRecordSource& records, const QByteArray& appTitle,
                   TTextEncoding encoding) {
  TByteWriter page(device);
  WritePage(page, records, appTitle, encoding);
  page.Flush();
}

void SaveHtmlFile(const QString& path, TRecordSource& records, const QByteArray& appTitle,
                  TTextEncoding encoding) {
  WriteFileAtomically(path,
                      [&](QIODevice& file) { WriteHtmlPage(file, records, appTitle, encoding); });
}
