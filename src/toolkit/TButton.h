#pragma once
// Push button. A button with a modal result ends the modal showing of its
// form with that result when clicked.
#include <QPushButton>

class TButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TButton(QWidget* parent = nullptr);
  TButton(const QString& name, const QString& caption, QWidget* parent);

  void SetModalResult(int result) { Result = result; }
  int ModalResult() const { return Result; }
  void SetDefault(bool on);
  bool Default() const { return IsDefault; }
  void SetCancel(bool on) { IsCancel = on; }
  bool Cancel() const { return IsCancel; }

 private:
  int Result = 0;
  bool IsDefault = false;
  bool IsCancel = false;
};

// Bitmap button: a push button with an optional glyph.
class TBitBtn : public TButton {
  Q_OBJECT
 public:
  using TButton::TButton;
};
