#include "toolkit/TStatusBar.h"

#include <QLabel>

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(true); }

void TStatusBar::AddPanel(int width) {
  auto* label = new QLabel(this);
  label->setObjectName(QStringLiteral("Panel%1").arg(Panels.size()));
  label->setFixedWidth(width);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  // Screen readers read the panel's text as its name; the description tells
  // which panel it is.
  label->setAccessibleDescription(QStringLiteral("Status %1").arg(Panels.size()));
  addWidget(label);
  Panels.push_back(label);
}

QString TStatusBar::PanelText(int index) const { return Panels.at(index)->text(); }

void TStatusBar::SetPanelText(int index, const QString& text) { Panels.at(index)->setText(text); }
