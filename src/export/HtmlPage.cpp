#include "export/HtmlPage.h"

#include "export/ExportDevice.h"
#include "export/TRecordSource.h"
#include "platform/core/AtomicFile.h"

namespace {

void AddLine(QByteArray& page, const QByteArray& line) {
  page.append(line);
  page.append("\r\n", 2);
}

void AppendEscaped(QByteArray& out, const QByteArray& text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        out.append("&quot;");
        break;
      default:
        out.append(c);
    }
  }
}

}  // namespace

QByteArray HtmlEscape(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size());
  AppendEscaped(out, text);
  return out;
}

QByteArray HtmlPage(TRecordSource& records, const QByteArray& appTitle) {
  const QByteArray title = HtmlEscape(appTitle) + "- HTML Export";
  QByteArray page;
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
    AddLine(page, "<tr>");
    for (int i = 1; i <= fieldCount; ++i) {
      const QByteArray value = records.Value(i);
      page.append("<td>");
      if (value.isEmpty())
        page.append(' ');
      else
        AppendEscaped(page, value);
      page.append("</td>");
    }
    page.append("\r\n", 2);
    AddLine(page, "</tr>");
  }
  records.EndWalk();

  AddLine(page, "</table></body>");
  AddLine(page, "</html>");
  return page;
}

void WriteHtmlPage(QIODevice& device, TRecordSource& records, const QByteArray& appTitle) {
  WriteExportText(device, HtmlPage(records, appTitle));
}

void SaveHtmlFile(const QString& path, TRecordSource& records, const QByteArray& appTitle) {
  WriteFileAtomically(path, HtmlPage(records, appTitle));
}
