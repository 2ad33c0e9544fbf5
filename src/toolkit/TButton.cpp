/*
 * Push button whose click, when it carries a nonzero modal result, hands that result to the
 * nearest enclosing TCustomForm.
 */
#include "toolkit/TButton.h"

#include "toolkit/TCustomForm.h"

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QPushButton::clicked, this, [this] {
    if (Result == 0) return;
    // Walks up the parent chain; a button outside any form only emits the click.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
      if (auto* form = qobject_cast<TCustomForm*>(w)) {
        form->SetModalResult(Result);
        break;
      }
  });
}

TButton::TButton(const QString& name, const QString& caption, QWidget* parent) : TButton(parent) {
  setObjectName(name);
  setText(caption);
}

void TButton::SetDefault(bool on) {
  IsDefault = on;
  setDefault(on);
}
