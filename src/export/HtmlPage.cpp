#include "export/HtmlPage.h"

#include "export/ExportDevice.h"
#include "export/TByteWriter.h"
#include "export/TRecordSource.h"
#include "platform/core/AtomicFile.h"

namespace {

void AddLine(TByteWriter& page, const QByteArray& line) {
  page.Append(line);
  page.Append("\r\n");
}

// Copies the runs between markup characters in one piece each: most values
// hold none and cost a single copy.
void AppendEscaped(TByteWriter& out, const QByteArray& text) {
  const char* run = text.constData();
  const char* const end = run + text.size();
  for (const char* p = run; p != end; ++p) {
    const char c = *p;
    if (c != '&' && c != '<' && c != '>' && c != '"') continue;
    out.Append(run, p - run);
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
    run = p + 1;
  }
  out.Append(run, end - run);
}

}  // namespace

QByteArray HtmlEscape(const QByteArray& text) {
  TByteWriter out;
  AppendEscaped(out, text);
  return out.Take();
}

QByteArray HtmlPage(TRecordSource& records, const QByteArray& appTitle) {
  const QByteArray title = HtmlEscape(appTitle) + "- HTML Export";
  TByteWriter page;
  AddLine(page, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  AddLine(page, "<html>");
  AddLine(page, "<head>");
  AddLine(page, "<title>" + title + "</title>");
  AddLine(page, "</head>");
  AddLine(page, "<body>");
  AddLine(page, "<h3>" + title + "</h3>");
  AddLine(page, "<table width=\"100%\" border=\"1\">");

  const int fieldCount = records.FieldCount();
  for (; !records.Eof(); records.Next()) {
    page.Append("<tr>\r\n");
    for (int i = 1; i <= fieldCount; ++i) {
      const QByteArray value = records.Value(i);
      page.Append("<td>");
      if (value.isEmpty())
        page.Append(' ');
      else
        AppendEscaped(page, value);
      page.Append("</td>");
    }
    page.Append("\r\n</tr>\r\n");
  }
  records.EndWalk();

  AddLine(page, "</table></body>");
  AddLine(page, "</html>");
  return page.Take();
}

void WriteHtmlPage(QIODevice& device, TRecordSource& records, const QByteArray& appTitle) {
  WriteExportText(device, HtmlPage(records, appTitle));
}

void SaveHtmlFile(const QString& path, TRecordSource& records, const QByteArray& appTitle) {
  WriteFileAtomically(path, HtmlPage(records, appTitle));
}
