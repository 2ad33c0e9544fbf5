// Headless driver: runs the real main window on the offscreen platform,
// answers its dialogs itself and times each command.
//
//   tabulo-bench --file IN [--delimiter TEXT] [--quote TEXT] [--sort-column K]
//                [--save-as OUT] [--html OUT]
//
// Prints one JSON line: seconds per step, record and field counts, peak
// resident memory in MiB.
#include <sys/resource.h>

#include <QAccessible>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/TMainForm.h"
#include "app/TSearchForm.h"
#include "app/TabuloApplication.h"
#include "dbe/TTable.h"
#include "platform/core/MessageBoxes.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/TApplication.h"
#include "settings/core/TSettingsModel.h"
#include "toolkit/TButton.h"
#include "toolkit/TComboBox.h"
#include "toolkit/TCustomDBGrid.h"
#include "toolkit/TEdit.h"

namespace {

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// The delimiter and quote setting as the settings dialog's lists would give
// them: a list text picks its entry, any other text counts as typed.
void ChooseSettings(TMainForm& form, const QString& delimiter, const QString& quote) {
  TSettingsModel settings;
  settings.Delimiter = ChooseText(DelimiterEntries(), delimiter);
  settings.Quote = ChooseText(QuoteEntries(), quote);
  const TDocumentSettings document = settings.Document();
  form.Delimiter = document.Delimiter;
  form.QuoteSetting = document.QuoteSetting;
}

// Lets every pending paint and layout run, so a step is timed until the
// window shows its result.
void Settle(QWidget& window) {
  QCoreApplication::processEvents();
  window.repaint();
}

// The "Bearbeiten" menu on the loaded table, in file order:
//   find_last    "Weitersuchen" from the first record to a text only the
//                last record holds (the first search: one walk of the table)
//   find_none    a text in no record, answered by the "not found" box
//   filter       a filter that keeps about one record in 400, and its count
//   scroll_filtered / scroll_plain   200 pages down the grid, repainted,
//                through a filter on Feld2 keeping about half, and unfiltered
//   unfilter     "Filter aufheben"
//   delete, undo_delete, redo_delete   the middle record, with "Löschen"
void RunEditSteps(TMainForm& form, QJsonObject& result,
                  const std::function<void(const char*, const std::function<void()>&)>& step,
                  QString& expectedMessage) {
  TTable& table = *form.Table1;
  const QString unique = QStringLiteral("Zyxwv-Ende");
  table.Last();
  table.Edit();
  table.Fields(2).SetAsString(unique.toLatin1());
  table.Post();
  table.First();
  form.DBGrid1->SetSelectedIndex(0);
  form.Suchen1Click();
  form.FindForm->hide();
  auto find = [&](const QString& text) {
    form.FindForm->Edit1->setText(text);
    form.Weitersuchen1Click();
  };
  step("find_last", [&] { find(unique); });
  result["find_last_recno"] = table.RecNo();
  table.First();
  expectedMessage = QStringLiteral("„Qqq-nirgends“ wurde nicht gefunden.");
  step("find_none", [&] { find(QStringLiteral("Qqq-nirgends")); });

  auto scroll = [&] {
    table.First();
    const int page = std::max(1, form.DBGrid1->RecordRowsInView() - 1);
    for (int i = 0; i < 200; ++i) {
      table.MoveBy(page);
      form.DBGrid1->viewport()->repaint();
    }
  };
  auto filter = [&](const QString& text, int column) {
    QTimer::singleShot(0, [&form, text, column] {
      form.FilterForm->Edit1->setText(text);
      form.FilterForm->ComboBox1->setCurrentIndex(column + 1);
      form.FilterForm->BitBtn1->click();
    });
    form.Filter1Click();
  };
  step("filter", [&] { filter(QStringLiteral("Köln 12"), -1); });
  result["filter_shown"] = table.RecordCount();
  // Scrolling through a filter that keeps about half of the records.
  filter(QStringLiteral("e"), 1);
  result["scroll_filter_shown"] = table.RecordCount();
  step("scroll_filtered", scroll);
  step("unfilter", [&] { form.Filteraufheben1Click(); });
  step("scroll_plain", scroll);

  table.SetRecNo(table.RecordCount() / 2);
  expectedMessage = QStringLiteral("Wollen Sie den Datensatz wirklich löschen?");
  step("delete", [&] { form.BitBtn8Click(); });
  step("undo_delete", [&] { form.Rckgngig1Click(); });
  step("redo_delete", [&] { form.Wiederholen1Click(); });
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  TApplication::setApplicationName("tabulo-bench");
  TApplication::SetUpLook();

  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption fileOption("file", "Delimited file to open.", "IN");
  const QCommandLineOption delimiterOption("delimiter", "Delimiter list text or typed text.",
                                           "TEXT", ";");
  const QCommandLineOption quoteOption("quote", "Quote list text or typed text.", "TEXT", "keiner");
  const QCommandLineOption sortOption(
      "sort-column",
      "Grid column whose title is clicked three times: sort1 the first click, sort2 the click "
      "back to file order, sort3 the click on it again.",
      "K");
  const QCommandLineOption programDirOption(
      "program-dir", "Keep the work table and settings in DIR (default: a scratch folder).", "DIR");
  const QCommandLineOption saveAsOption("save-as", "Save as this file.", "OUT");
  const QCommandLineOption htmlOption("html", "HTML export to this file.", "OUT");
  const QCommandLineOption editOption(
      "edit", "Time the Bearbeiten menu: find, filter, scrolling, undo and redo of a delete.");
  parser.addOptions({fileOption, delimiterOption, quoteOption, sortOption, saveAsOption, htmlOption,
                     editOption, programDirOption});
  parser.process(app);
  if (!parser.isSet(fileOption)) {
    std::fprintf(stderr, "tabulo-bench: --file IN is required\n");
    return 2;
  }

  // Any message box is a failure of the run, but for the one expected
  // (answered Yes or OK).
  bool failed = false;
  QString expectedMessage;
  SetMessageHandler([&](const TMessageRequest& r) {
    if (!expectedMessage.isEmpty() && r.Text == expectedMessage) {
      expectedMessage.clear();
      return r.Kind == TMsgKind::Confirmation ? TMsgResult::Yes : TMsgResult::Ok;
    }
    std::fprintf(stderr, "tabulo-bench: message: %s\n", qPrintable(r.Text));
    failed = true;
    return TMsgResult::Ok;
  });

  // The program directory (database, settings file): a scratch folder, or
  // the one given, where the work table can be looked at after the run.
  QTemporaryDir scratch;
  const QString programDir = parser.isSet(programDirOption)
                                 ? QDir(parser.value(programDirOption)).absolutePath()
                                 : scratch.path();
  QDir(programDir).mkpath("database");
  TTabuloForms forms(QDir(programDir).filePath("tabulo"));
  TMainForm& form = *forms.MainForm;
  form.show();
  ChooseSettings(form, parser.value(delimiterOption), parser.value(quoteOption));

  QString answer;
  SetFileDialogHandler([&answer](const TFileDialogRequest&) { return std::optional(answer); });
  QJsonObject result;
  QElapsedTimer timer;
  auto step = [&](const char* name, const std::function<void()>& command) {
    timer.start();
    RunGuarded(command);
    Settle(form);
    result[name] = timer.nsecsElapsed() / 1e9;
  };

  answer = QFileInfo(parser.value(fileOption)).absoluteFilePath();
  step("open", [&] { form.ffnen1Click(); });
  // A screen reader reading cells by row and column: every field of the
  // last, the middle and the first record, each read when asked for.
  step("a11y_cells", [&] {
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form.DBGrid1);
    QAccessibleTableInterface* table = grid ? grid->tableInterface() : nullptr;
    if (!table) return;
    const int rows = table->rowCount();
    for (int row : {rows - 1, rows / 2, 0})
      for (int column = 0; column < table->columnCount(); ++column)
        if (QAccessibleInterface* cell = table->cellAt(row, column)) cell->text(QAccessible::Name);
  });
  // One repaint of the whole grid as loaded (the mean of ten).
  step("repaint", [&] {
    for (int i = 0; i < 10; ++i) form.DBGrid1->viewport()->repaint();
  });
  result["repaint"] = result["repaint"].toDouble() / 10;
  if (parser.isSet(sortOption)) {
    const int column = parser.value(sortOption).toInt();
    step("sort1", [&] { form.DBGrid1TitleClick(column); });
    step("sort2", [&] { form.DBGrid1TitleClick(column); });
    step("sort3", [&] { form.DBGrid1TitleClick(column); });
  }
  if (parser.isSet(saveAsOption)) {
    answer = QFileInfo(parser.value(saveAsOption)).absoluteFilePath();
    step("save_as", [&] { form.Speichernals1Click(); });
  }
  if (parser.isSet(htmlOption)) {
    answer = QFileInfo(parser.value(htmlOption)).absoluteFilePath();
    step("html", [&] { form.HTMLExport1Click(); });
  }
  if (parser.isSet(editOption)) RunEditSteps(form, result, step, expectedMessage);
  result["records"] = form.Table1->RecordCount();
  result["fields"] = form.FieldCount;
  result["peak_mib"] = PeakMiB();
  std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
  form.Table1->Close();
  return failed ? 1 : 0;
}
