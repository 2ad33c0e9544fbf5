/*
 * Builds the fixed-size about dialog from labels placed by hand in a group box, and fills its path
 * labels each time it is activated. The constructor stores the newest instance as the one
 * AboutForm() returns. FormActivate reads the program folder and the settings file and database
 * folder from two callbacks, each only when it is set. The labels stack down the box at fixed tops
 * and heights, so longer text has to fit in the space given or be wrapped there.
 */
#include "app/TAboutForm.h"

#include <QDir>

#include "toolkit/TButton.h"
#include "toolkit/TCustomGroupBox.h"
#include "toolkit/TLabel.h"

namespace {
TAboutForm* Instance = nullptr;
}

TAboutForm* AboutForm() { return Instance; }

TAboutForm::TAboutForm(QWidget* parent) : TForm(parent) {
  // One pointer shared by all instances: the last one constructed is the one AboutForm() returns.
  Instance = this;
  setObjectName("AboutForm");
  setWindowTitle("About");
  BeDialog();
  // Taller than the title, tagline and program folder need: the box also
  // tells where the settings and the work table are kept.
  setFixedSize(281, 325);

  GroupBox1 = new TGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setTitle(" Über ");
  GroupBox1->setGeometry(8, 8, 265, 273);

  Label2 = new TLabel("Label2", "Platzhalter", GroupBox1);
  QFont titleFont = Label2->font();
  titleFont.setBold(true);
  titleFont.setPixelSize(16);
  Label2->setFont(titleFont);
  Label2->setGeometry(12, 20, 245, 22);

  Label5 = new TLabel("Label5",
                      "Der universelle Editor für CSV Dateien!\n"
                      "Copyright © Kavlor.\n"
                      "Alle Rechte vorbehalten.",
                      GroupBox1);
  Label5->setWordWrap(true);
  Label5->setGeometry(12, 48, 245, 56);
  Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Label3 = new TLabel("Label3", "Ihr aktueller Programmpfad:", GroupBox1);
  QFont bold = Label3->font();
  bold.setBold(true);
  Label3->setFont(bold);
  Label3->setGeometry(12, 112, 245, 16);

  Label1 = new TLabel("Label1", "Platzhalter", GroupBox1);
  Label1->setWordWrap(true);
  Label1->setGeometry(12, 130, 245, 40);  // two lines for a long path
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Selectable, so the path can be copied out of the dialog.
  Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // A heading is 16 pixels tall and a path 30, so the pairs at 174/192 and 224/242 leave the last
  // path ending at 272. That fits inside the box's 273.
  auto heading = [&](const char* name, const char* text, int top) {
    auto* label = new TLabel(name, text, GroupBox1);
    label->setFont(bold);
    label->setGeometry(12, top, 245, 16);
    return label;
  };
  auto path = [&](const char* name, int top) {
    auto* label = new TLabel(name, QString(), GroupBox1);
    label->setWordWrap(true);
    label->setGeometry(12, top, 245, 30);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
  };
  Label6 = heading("Label6", "Einstellungen:", 174);
  Label7 = path("Label7", 192);
  Label8 = heading("Label8", "Arbeitstabelle:", 224);
  Label9 = path("Label9", 242);

  // Enter presses the default button, and it closes the dialog with mrOk.
  BitBtn1 = new TBitBtn("BitBtn1", "OK", this);
  BitBtn1->setGeometry(103, 289, 75, 25);
  BitBtn1->SetDefault(true);
  BitBtn1->SetModalResult(mrOk);

  CenterOnScreen();
}

void TAboutForm::FormActivate() {
  if (ProgramDirSource) Label1->setText(ProgramDirSource());
  if (FilesSource) {
    // The pair holds the settings file path first, then the database folder. toNativeSeparators
    // shows them with the platform's own separators.
    const auto [settingsFile, databaseDir] = FilesSource();
    Label7->setText(QDir::toNativeSeparators(settingsFile));
    Label9->setText(QDir::toNativeSeparators(databaseDir));
  }
}
