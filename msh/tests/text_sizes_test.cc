// TextSizeReader, the reader's bulk text numbers, against the cursor's general reader: for every
// text, it gives the values, the end and the refusal (message and place) that reading the
// numbers one by one with MshCursor::text_number gives, wherever the text lies against its
// 64-byte windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cursor.h"
#include "text_sizes.h"

namespace tessaly {
namespace {

struct Reading {
  std::vector<std::uint64_t> values;
  std::ptrdiff_t end = -1;  // where the reading stopped, -1 for a refusal
  std::string error;

  bool operator==(const Reading& other) const {
    return values == other.values && end == other.end && error == other.error;
  }
};

std::ostream& operator<<(std::ostream& out, const Reading& r) {
  out << r.values.size() << " values (";
  for (const std::uint64_t v : r.values) {
    out << " " << v;
  }
  return out << " ), end " << r.end << (r.error.empty() ? "" : ", " + r.error);
}

// The numbers one by one, through the general reader.
Reading one_by_one(const std::string& text, std::uint64_t count) {
  MshCursor c(text.data(), text.size());
  Reading r;
  for (std::uint64_t k = 0; k < count; ++k) {
    std::uint64_t value = 0;
    if (!c.text_number(value)) {
      r.error = c.error();
      return r;
    }
    r.values.push_back(value);
  }
  r.end = c.pos() - text.data();
  return r;
}

Reading in_bulk(const std::string& text, std::uint64_t count) {
  MshCursor c(text.data(), text.size());
  TextSizeReader reader(c, text.data());
  Reading r;
  // In reads of one to three values, as the element lines read a line's values at a time.
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t part = std::min<std::uint64_t>(count - done, 1 + done % 3);
    const bool read = reader.read(part, [&](std::uint64_t k, std::uint64_t v) {
      EXPECT_EQ(done + k, r.values.size());
      r.values.push_back(v);
    });
    if (!read) {
      // What was read before the refusal is handed out as well; the reference stops there too.
      r.error = c.error();
      return r;
    }
    done += part;
  }
  r.end = reader.position() - text.data();
  return r;
}

// `text` read in bulk, after every lead of 0 to 80 blanks (which moves it against the windows)
// and before a tail of line feeds or of nothing, agrees with the general reader.
void expect_agrees(const std::string& text, std::uint64_t count) {
  for (const std::size_t tail : {std::size_t{0}, std::size_t{100}}) {
    for (std::size_t lead = 0; lead <= 80; ++lead) {
      const std::string padded =
          std::string(lead, lead % 2 == 0 ? ' ' : '\n') + text + std::string(tail, '\n');
      ASSERT_EQ(in_bulk(padded, count), one_by_one(padded, count))
          << "lead " << lead << ", tail " << tail;
    }
  }
}

struct TextCase {
  std::string name;
  std::string text;
  std::uint64_t count;
};

void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadTextSizes : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReadTextSizes, AgreesWithTheGeneralReader) {
  expect_agrees(GetParam().text, GetParam().count);
}

std::string digits(std::size_t count, char first = '1') {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += static_cast<char>(i == 0 ? first : '0' + (i * 7 + 3) % 10);
  }
  return text;
}

// The bytes on either side of the digits and of the whitespace bytes (tab to carriage return):
// none of them is read as either.
const std::vector<std::pair<std::string, char>> kNeighbourBytes = {
    {"Slash", '/'},
    {"Colon", ':'},
    {"Backspace", '\x08'},
    {"ShiftOut", '\x0e'},
    {"UnitSeparator", '\x1f'},
    {"Bang", '!'},
    {"Nul", '\0'},
    {"Del", '\x7f'},
    {"HighBit", '\xb0'},
};

std::vector<TextCase> text_cases() {
  std::vector<TextCase> cases = {
      {"ElementLine", "12 1 2 66 4162\n", 5},
      {"TetrahedronLines", "1 1 2 3 4\n2 5 6 7 8\n3 9 10 11 12\n", 15},
      {"FewerThanTheText", "1 2 3 4 5 6", 3},
      {"None", "1 2", 0},
      {"TabsAndCarriageReturns", "\t3\t4\r\n5\v6\f7", 5},
      {"EightDigits", digits(8) + " " + digits(8, '9'), 2},
      {"NineDigits", digits(9) + " 1", 2},
      {"SixteenDigits", digits(16) + " 9", 2},
      {"SeventeenDigits", digits(17) + " 1", 2},
      {"TwentyDigits", "18446744073709551615 1", 2},
      {"PastTheLargest", "18446744073709551616 1", 2},
      {"LeadingZeros", "00000001 0 000 0000000000000000000000000000042 7", 5},
      // A number longer than a window, and whitespace longer than one.
      {"SeventyLeadingZeros", std::string(70, '0') + "5 6", 2},
      {"AWindowOfWhitespace", "1" + std::string(150, ' ') + "2\n" + std::string(64, '\t') + "3", 3},
      {"ALetterInANumber", "1 2 3x 4", 4},
      {"ALetterAfterTheLastNumber", "1 2 3 4x", 4},
      {"ALetterPastTheNumbersRead", "1 2 x", 2},
      {"ALeadingPlus", "1 +2 3", 3},
      {"APlusAndASign", "1 +-2", 2},
      {"TwoPluses", "1 ++2", 2},
      {"ALonePlus", "1 + 2", 2},
      {"ANegativeNumber", "1 -2", 2},
      {"AComma", "1,2 3", 2},
      {"TheEndOfTheInput", "1 2 3", 3},
      {"NotEnoughNumbers", "1 2", 3},
      {"Nothing", "", 1},
  };
  for (const auto& [name, byte] : kNeighbourBytes) {
    cases.push_back({name + "AsANumber", std::string("1 2 3 ") + byte + " 5", 5});
    cases.push_back({name + "InANumber", std::string("1 2 3") + byte + "4 5", 4});
    cases.push_back({name + "AfterANumber", std::string("1 2 3") + byte, 3});
  }
  // Numbers of every length from 1 to 20 digits, at every place of a line.
  for (std::size_t length = 1; length <= 20; ++length) {
    std::string line;
    for (int k = 0; k < 5; ++k) {
      line += (k == 0 ? "" : " ") +
              (k == static_cast<int>(length % 5) ? digits(length) : std::to_string(k + 1));
    }
    cases.push_back({"Digits" + std::to_string(length), line + "\n", 5});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadTextSizes, ::testing::ValuesIn(text_cases()),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                           return info.param.name;
                         });

// Texts made at random of digits, whitespace and a few other bytes, long enough to span several
// windows.
TEST(ReadTextSizes, AgreesOnRandomTexts) {
  std::mt19937_64 random(20270103);
  const std::string alphabet = "0123456789012345678901234567890123456789 \n\t\r\v\f+-x:/!\x0e";
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const std::size_t length = 1 + random() % 200;
    for (std::size_t i = 0; i < length; ++i) {
      // Mostly digits and blanks, so that many numbers are read before a refusal.
      const std::size_t pick = random() % 100;
      text += pick < 60   ? alphabet[random() % 40]
              : pick < 95 ? ' '
                          : alphabet[random() % alphabet.size()];
    }
    const std::uint64_t count = 1 + random() % 40;
    const std::string padded = text + std::string(random() % 2 == 0 ? 0 : 90, '\n');
    ASSERT_EQ(in_bulk(padded, count), one_by_one(padded, count)) << "text '" << padded << "'";
  }
}

}  // namespace
}  // namespace tessaly
