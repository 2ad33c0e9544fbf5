#pragma once
// The exception that the table and file layers throw. It carries the German
// message that the general error box shows.
#include <QString>
#include <stdexcept>

class ETabuloError : public std::runtime_error {
 public:
  explicit ETabuloError(const QString& message)
      : std::runtime_error(message.toStdString()), Message(message) {}
  const QString& message() const { return Message; }

 private:
  QString Message;
};
