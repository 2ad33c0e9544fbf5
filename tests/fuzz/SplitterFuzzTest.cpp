// A bounded random run of the import's line handling against the literal
// reference: for TABULO_FUZZ_SECONDS seconds (15 by default) random files
// with random delimiter and quote settings are read and split both ways.
// The seed is random unless TABULO_FUZZ_SEED gives one; a failure prints it
// together with the case, so it can be replayed.
#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <iostream>
#include <random>

#include "SplitterCheck.h"

namespace {

class TCaseGenerator {
 public:
  explicit TCaseGenerator(std::uint64_t seed) : Random(seed) {}

  TSplitterCase Next() {
    TSplitterCase c;
    c.Delimiter = PickDelimiter();
    c.Quote = PickQuote();
    c.Bytes = File(c);
    return c;
  }

 private:
  int Below(int n) { return static_cast<int>(Random() % static_cast<std::uint64_t>(n)); }

  // Characters that matter to the import, and a few that do not.
  QByteArray Typed(int length) {
    static const QByteArray pool = QByteArray(";|,.\t *+~'#\"$\xa7%&_-ab ", 22) + "\x01\xb4`";
    QByteArray text;
    for (int i = 0; i < length; ++i) text += pool[Below(static_cast<int>(pool.size()))];
    return text;
  }

  QByteArray PickDelimiter() {
    const int roll = Below(100);
    if (roll < 60) return SettingsDelimiters[Below(18)];
    if (roll < 90) return Typed(2 + Below(2));
    if (roll < 95) return roll % 2 ? "tab" : "Space ";
    return QByteArray();
  }

  QByteArray PickQuote() {
    const int roll = Below(100);
    if (roll < 70) return SettingsQuotes[Below(9)];
    if (roll < 85) return Typed(1 + Below(2));
    return roll % 2 ? QByteArray() : QByteArray("Keiner");
  }

  // Lines made mostly of delimiter and quote characters, blanks, control
  // characters and "§", so that runs of delimiters, quotes at either end
  // and blanks around them come up all the time.
  QByteArray Line(const TSplitterCase& c) {
    QByteArray alphabet = QByteArray("ab \t\x01\xa7\xe4;", 8);
    for (int i = 0; i < 6; ++i) alphabet += c.Delimiter;
    if (c.Quote.size() == 1) alphabet += c.Quote + c.Quote + c.Quote;
    if (alphabet.isEmpty()) alphabet = "a";
    const int length = Below(40) == 0 ? 100 + Below(200) : Below(40);
    QByteArray line;
    for (int i = 0; i < length; ++i) line += alphabet[Below(static_cast<int>(alphabet.size()))];
    return line;
  }

  QByteArray File(const TSplitterCase& c) {
    static const char* const lineEnds[] = {"\r\n", "\n", "\r"};
    QByteArray file;
    const int lines = 1 + Below(6);
    for (int i = 0; i < lines; ++i) {
      file += Line(c);
      if (i + 1 < lines || Below(2)) file += lineEnds[Below(3)];
    }
    // Now and then a NUL byte somewhere, which must make the read fail.
    if (Below(100) == 0) file.insert(Below(static_cast<int>(file.size()) + 1), '\0');
    return file;
  }

  std::mt19937_64 Random;
};

TEST(SplitterFuzz, FastAndReferenceAgreeOnRandomFiles) {
  const double seconds = qEnvironmentVariableIsSet("TABULO_FUZZ_SECONDS")
                             ? qEnvironmentVariable("TABULO_FUZZ_SECONDS").toDouble()
                             : 15.0;
  const std::uint64_t seed = qEnvironmentVariableIsSet("TABULO_FUZZ_SEED")
                                 ? qEnvironmentVariable("TABULO_FUZZ_SEED").toULongLong()
                                 : std::random_device()();
  TCaseGenerator generator(seed);
  const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long long cases = 0;
  do {
    // Check the clock only every few cases; most cases take microseconds.
    for (int i = 0; i < 64; ++i, ++cases) {
      const std::string failure = CheckSplitterCase(generator.Next());
      ASSERT_TRUE(failure.empty())
          << "TABULO_FUZZ_SEED=" << seed << " case " << cases << ": " << failure;
    }
  } while (std::chrono::steady_clock::now() < stop);
  std::cout << "seed " << seed << ": " << cases << " random files agreed\n";
}

// The libFuzzer decoding on a few hand-made inputs, so that the optional
// libFuzzer target starts from cases that are known to be read right.
TEST(SplitterFuzz, DecodedInputsAgree) {
  const QByteArray inputs[] = {
      QByteArray("\x00\x06"
                 "a;;b\r\n;x;\r\n",
                 12),
      QByteArray("\xc2;;\x01"
                 "a;;;b;c\n#x#;;\n",
                 16),
      QByteArray("\x0d\x00\xa7\xa7"
                 "x\xa7\r",
                 7),
      QByteArray("\xff", 1),
      QByteArray("\x04\x01\t\"a\"\t\t\r\n", 9),
  };
  for (const QByteArray& input : inputs) {
    const TSplitterCase c =
        DecodeSplitterCase(reinterpret_cast<const std::uint8_t*>(input.constData()),
                           static_cast<size_t>(input.size()));
    EXPECT_EQ(CheckSplitterCase(c), "");
  }
  const QByteArray typed(
      "\xc2;;\x01"
      "a",
      5);
  const TSplitterCase c = DecodeSplitterCase(
      reinterpret_cast<const std::uint8_t*>(typed.constData()), static_cast<size_t>(typed.size()));
  EXPECT_EQ(c.Delimiter, ";;");
  EXPECT_EQ(c.Quote, "\"");
  EXPECT_EQ(c.Bytes, "a");
}

}  // namespace
