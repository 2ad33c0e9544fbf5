#pragma once
// The program's message boxes. Core code asks through these functions; the
// GUI layer installs a handler that shows real boxes, and tests install one
// that records the request and answers it.
#include <QString>
#include <functional>

enum class TMsgKind {
  Error,         // caption "Fehler", error icon, "OK"
  Confirmation,  // caption "Bestätigung", question icon, "&Ja" / "&Nein"
  Plain,         // caption = application title, "OK"
  GeneralError,  // the application's box for an error a command let escape
  OkCancel       // question with "OK" / "Abbrechen"
};

enum class TMsgResult { Ok, Cancel, Yes, No };

struct TMessageRequest {
  TMsgKind Kind;
  QString Caption;
  QString Text;
};

using TMessageHandler = std::function<TMsgResult(const TMessageRequest&)>;

// Installs the handler; returns the previous one.
TMessageHandler SetMessageHandler(TMessageHandler handler);

void ShowErrorBox(const QString& text);
bool ConfirmBox(const QString& text);  // true for Yes
void ShowPlainBox(const QString& text);
void ShowGeneralError(const QString& text);
bool OkCancelBox(const QString& text);  // true for OK
