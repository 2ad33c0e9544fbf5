/*
 * Offers QPlainTextEdit through line-oriented calls; each appended line becomes its own paragraph.
 */
#pragma once
// Multi-line plain text control holding lines.
#include <QPlainTextEdit>
#include <QStringList>

class TCustomMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TCustomMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
  QStringList Lines() const;
  void AddLine(const QString& line) { appendPlainText(line); }
  void AddLines(const QStringList& lines);
  void ClearLines() { clear(); }
  // On wraps at the widget's width; off disables wrapping entirely.
  void SetWordWrap(bool on) { setLineWrapMode(on ? WidgetWidth : NoWrap); }
};

class TMemo : public TCustomMemo {
  Q_OBJECT
 public:
  using TCustomMemo::TCustomMemo;
};
