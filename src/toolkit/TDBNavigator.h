#pragma once
// TDBNavigator: the class library's record navigator. A panel with ten
// speed buttons in a row (first, prior, next, last, insert, delete, edit,
// post, cancel, refresh) acting on the dataset behind a TDataSource; each
// button is enabled only while its action makes sense for the dataset's
// state and position. Delete asks "Datensatz löschen?" (OK / Cancel) first.
//
// The buttons are plain speed buttons (TNavButton) with a two-cell glyph
// (normal, disabled) so that a theme painter can draw them like any other
// speed button. Each has a German hint, used as tool tip and accessible name.
#include <QString>
#include <array>

#include "toolkit/TCustomPanel.h"
#include "toolkit/TSpeedButton.h"

class TDataSource;

enum TNavigateBtn {
  nbFirst,
  nbPrior,
  nbNext,
  nbLast,
  nbInsert,
  nbDelete,
  nbEdit,
  nbPost,
  nbCancel,
  nbRefresh,
};
constexpr int NavButtonCount = 10;

class TNavButton : public TSpeedButton {
  Q_OBJECT
 public:
  TNavButton(TNavigateBtn index, QWidget* parent);
  TNavigateBtn Index() const { return Kind; }

 private:
  TNavigateBtn Kind;
};

class TDBNavigator : public TCustomPanel {
  Q_OBJECT
 public:
  explicit TDBNavigator(QWidget* parent = nullptr);
  TDBNavigator(const QString& name, QWidget* parent);

  void SetDataSource(TDataSource* source);
  TDataSource* DataSource() const { return Source; }
  TNavButton* Button(TNavigateBtn index) const { return Buttons[index]; }
  bool ConfirmDelete() const { return Confirm; }
  void SetConfirmDelete(bool on) { Confirm = on; }

  // What a click on a button does (errors of the dataset propagate).
  void BtnClick(TNavigateBtn index);
  // The hint of a button (German).
  static QString Hint(TNavigateBtn index);

 signals:
  // After a button's action, like the class library's OnClick.
  void OnClick(TNavigateBtn index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateButtons();
  void LayoutButtons();

  std::array<TNavButton*, NavButtonCount> Buttons{};
  TDataSource* Source = nullptr;
  QMetaObject::Connection SourceConnection;
  bool Confirm = true;
};
