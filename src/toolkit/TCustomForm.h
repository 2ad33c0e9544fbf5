#pragma once
// A form: a top-level window that can be shown normally or modally. Modal
// showing runs a local event loop until a button with a modal result (or
// Close) ends it. Close asks CloseQuery first, as the forms' close queries
// expect; Activate and Show call the virtual hooks the forms override.
#include <QWidget>

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

class TCustomForm : public QWidget {
  Q_OBJECT
 public:
  explicit TCustomForm(QWidget* parent = nullptr);

  int ShowModal();
  void SetModalResult(int result);
  int ModalResult() const { return Result; }
  bool Modal() const { return InModalLoop; }
  // Closes the window unless CloseQuery refuses.
  void Close();
  // Centres the form on the primary screen (poScreenCenter).
  void CenterOnScreen();
  // The font of the program's forms: "Microsoft Sans Serif" at 11 pixels.
  void UseFormFont();
  // A dialog window: a title bar with the system menu and the close button
  // only.
  void BeDialog();

 protected:
  virtual bool CloseQuery() { return true; }  // FormCloseQuery
  virtual void FormActivate() {}
  virtual void FormShow() {}

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int Result = mrNone;
  bool InModalLoop = false;
  class QEventLoop* Loop = nullptr;
};

class TForm : public TCustomForm {
  Q_OBJECT
 public:
  using TCustomForm::TCustomForm;
};
