// What a command lets escape reaches the user in German; a library's own
// text appears only in parentheses.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "common/TestSupport.h"
#include "platform/core/TabuloError.h"
#include "platform/gui/TApplication.h"

namespace {

TEST(GeneralError, EscapedErrorsAreShownInGerman) {
  struct TCase {
    std::function<void()> Command;
    QString Shown;
  };
  // One case per kind of escaped exception. The program's own error shows its text unchanged.
  // std::bad_alloc gets a fixed message without any library text. The std::length_error gets the
  // general message with its what() text in parentheses.
  const TCase cases[] = {
      {[] { throw ETabuloError("Die Datei x kann nicht geöffnet werden."); },
       "Die Datei x kann nicht geöffnet werden."},
      {[] { throw std::bad_alloc(); },
       "Nicht genügend Arbeitsspeicher: Der Vorgang wurde abgebrochen."},
      {[] { throw std::length_error("vector::reserve"); },
       "Unerwarteter Fehler: Der Vorgang wurde abgebrochen. (vector::reserve)"},
  };
  for (const TCase& c : cases) {
    // Created inside the loop, so each case counts only the messages its own command caused.
    TestSupport::TMessageRecorder messages;
    RunGuarded(c.Command);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, TMsgKind::GeneralError);
    EXPECT_EQ(messages.LastText(), c.Shown);
  }
}

}  // namespace
