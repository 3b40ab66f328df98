// The reader's bulk text numbers (read_text_sizes, read_element_line) against the cursor's general
// reader: for every text, they give the values, the end and the refusal (message and place) that
// reading the numbers one by one with MshCursor::text_number gives, wherever the text lies
// against their windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <type_traits>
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
  const char* p = text.data();
  Reading r;
  // In reads of one to three values, each going on from where the one before ended.
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t part = std::min<std::uint64_t>(count - done, 1 + done % 3);
    p = read_text_sizes(c, p, part, [&](std::uint64_t k, std::uint64_t v) {
      EXPECT_EQ(done + k, r.values.size());
      r.values.push_back(v);
    });
    if (p == nullptr) {
      // What was read before the refusal is handed out as well; the reference stops there too.
      r.error = c.error();
      return r;
    }
    done += part;
  }
  r.end = p - text.data();
  return r;
}

// Element lines of Nodes node tags, as many as the `count` values fill (the last one maybe in
// part), read line by line: the node tags as Tag, without the element tags. `wide` tells whether
// the or of the tags read had a bit past 32.
template <unsigned Nodes, class Tag>
Reading by_lines(const std::string& text, std::uint64_t count, bool& wide) {
  MshCursor c(text.data(), text.size());
  const char* p = text.data();
  Reading r;
  std::uint64_t tags_or = 0;
  for (std::uint64_t line = 0; line * (Nodes + 1) < count; ++line) {
    Tag node_tags[Nodes];
    p = read_element_line<Nodes>(c, p, node_tags, tags_or);
    if (p == nullptr) {
      r.error = c.error();
      break;
    }
    r.values.insert(r.values.end(), node_tags, node_tags + Nodes);
  }
  wide = (tags_or >> 32) != 0;
  if (p != nullptr) {
    r.end = p - text.data();
  }
  return r;
}

// The same through the general reader: the node tags of the lines read whole, each cut to Tag.
// `wide` tells whether any node tag read, in part of a line as well, needs more than 32 bits.
template <unsigned Nodes, class Tag>
Reading lines_one_by_one(const std::string& text, std::uint64_t count, bool& wide) {
  const std::uint64_t lines = (count + Nodes) / (Nodes + 1);
  const Reading all = one_by_one(text, lines * (Nodes + 1));
  Reading r;
  r.end = all.end;
  r.error = all.error;
  wide = false;
  for (std::size_t i = 0; i < all.values.size(); ++i) {
    const bool node_tag = i % (Nodes + 1) != 0;
    wide = wide || (node_tag && all.values[i] > 0xFFFFFFFF);
    if (node_tag && i - i % (Nodes + 1) + Nodes < all.values.size()) {
      r.values.push_back(static_cast<Tag>(all.values[i]));
    }
  }
  return r;
}

// Every way of reading `text` agrees with the general reader: the values one after the other,
// and as element lines of 1 to 4 nodes (32-bit tags) and of 4 nodes (64-bit tags).
void expect_every_reading_agrees(const std::string& text, std::uint64_t count) {
  ASSERT_EQ(in_bulk(text, count), one_by_one(text, count));
  const auto expect_lines_agree = [&](auto nodes, auto tag) {
    constexpr unsigned kNodes = decltype(nodes)::value;
    using Tag = decltype(tag);
    bool wide = false;
    bool wide_one_by_one = false;
    ASSERT_EQ((by_lines<kNodes, Tag>(text, count, wide)),
              (lines_one_by_one<kNodes, Tag>(text, count, wide_one_by_one)))
        << kNodes << " nodes of " << sizeof(Tag) << " bytes";
    EXPECT_EQ(wide, wide_one_by_one);
  };
  expect_lines_agree(std::integral_constant<unsigned, 1>{}, std::uint32_t{});
  expect_lines_agree(std::integral_constant<unsigned, 2>{}, std::uint32_t{});
  expect_lines_agree(std::integral_constant<unsigned, 3>{}, std::uint32_t{});
  expect_lines_agree(std::integral_constant<unsigned, 4>{}, std::uint32_t{});
  expect_lines_agree(std::integral_constant<unsigned, 4>{}, std::uint64_t{});
}

// `text`, after every lead of 0 to 80 blanks (which moves it against the windows) and before a
// tail of line feeds or of nothing, read in every way, agrees with the general reader.
void expect_agrees(const std::string& text, std::uint64_t count) {
  for (const std::size_t tail : {std::size_t{0}, std::size_t{100}}) {
    for (std::size_t lead = 0; lead <= 80; ++lead) {
      const std::string padded =
          std::string(lead, lead % 2 == 0 ? ' ' : '\n') + text + std::string(tail, '\n');
      SCOPED_TRACE("lead " + std::to_string(lead) + ", tail " + std::to_string(tail));
      expect_every_reading_agrees(padded, count);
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
      {"LinesEndedByCarriageReturns", "1 1 2 3 4\r\n2 5 6 7 8\r\n3 9 10 11 12\r\n", 15},
      {"TwoBlanksInALine", "1 1  2 3 4\n2 5 6 7 8\n", 10},
      {"ALineOfEightDigitNumbers",
       "1 " + digits(8) + " " + digits(8) + " " + digits(8) + " " + digits(8) + " " + digits(8) +
           "\n",
       6},
      {"AWideNodeTag", "1 1 2 3 4294967296\n2 5 6 7 8\n", 10},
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
    SCOPED_TRACE("text '" + padded + "'");
    expect_every_reading_agrees(padded, count);
  }
}

}  // namespace
}  // namespace tessaly
