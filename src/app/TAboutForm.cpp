#include "app/TAboutForm.h"

#include "toolkit/TButton.h"
#include "toolkit/TCustomGroupBox.h"
#include "toolkit/TLabel.h"

namespace {
TAboutForm* Instance = nullptr;
}

TAboutForm* AboutForm() { return Instance; }

TAboutForm::TAboutForm(QWidget* parent) : TForm(parent) {
  Instance = this;
  setObjectName("AboutForm");
  setWindowTitle("About");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(281, 229);

  GroupBox1 = new TGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setTitle(" Über ");
  GroupBox1->setGeometry(8, 8, 265, 177);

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
  Label1->setGeometry(12, 130, 245, 40);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);

  BitBtn1 = new TBitBtn("BitBtn1", "OK", this);
  BitBtn1->setGeometry(103, 193, 75, 25);
  BitBtn1->SetDefault(true);
  BitBtn1->SetModalResult(mrOk);

  CenterOnScreen();
}

void TAboutForm::FormActivate() {
  if (ProgramDirSource) Label1->setText(ProgramDirSource());
}
