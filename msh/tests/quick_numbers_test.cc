// The element lines' quick roads (msh_quick_size_run, msh_quick_element_line and a tetrahedron's
// msh_quick_tetrahedron_line) against the number-by-number one: where they answer, they give what
// reading the numbers one by one gives; they decline every other form.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cursor.h"
#include "quick_sizes.h"

namespace tessaly {
namespace {

struct QuickCase {
  std::string name;
  std::string text;  // padded with line feeds to the window the road needs
  unsigned count;
  bool answers;
  std::vector<std::uint64_t> values;  // when it answers
  std::size_t consumed;               // bytes up to the end of the last number
};

void PrintTo(const QuickCase& c, std::ostream* out) {
  *out << c.name;
}

class QuickSizeRun : public ::testing::TestWithParam<QuickCase> {};

TEST_P(QuickSizeRun, AgreesWithTheNumberByNumberRoad) {
  const QuickCase& c = GetParam();
  const std::string text = c.text + std::string(128, '\n');
  std::vector<std::uint64_t> values(16, 0);
  const char* next =
      msh_quick_size_run(text.data(), text.data() + text.size(), c.count, values.data());
  ASSERT_EQ(next != nullptr, c.answers);
  // The element line's form answers alike, with every value but the first.
  std::vector<std::uint64_t> line(16, 0);
  const char* line_next =
      msh_quick_element_line(text.data(), text.data() + text.size(), c.count, line.data());
  EXPECT_EQ(line_next, next);
  if (next != nullptr && c.count > 0) {
    EXPECT_EQ(line[0], 0u);
    EXPECT_EQ(std::vector<std::uint64_t>(line.begin() + 1, line.begin() + c.count),
              std::vector<std::uint64_t>(values.begin() + 1, values.begin() + c.count));
  }
  if (!c.answers) {
    return;
  }
  EXPECT_EQ(static_cast<std::size_t>(next - text.data()), c.consumed);
  values.resize(c.count);
  EXPECT_EQ(values, c.values);
  // The general road reads the same numbers and stops at the same place.
  MshCursor cursor(text.data(), text.size());
  for (unsigned k = 0; k < c.count; ++k) {
    std::uint64_t value = 0;
    ASSERT_TRUE(cursor.text_number(value));
    EXPECT_EQ(value, c.values[k]) << k;
  }
  EXPECT_EQ(cursor.pos(), next);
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
};

// Each neighbour byte in a number's place and between two numbers: the road declines.
std::vector<QuickCase> neighbour_byte_cases() {
  std::vector<QuickCase> cases;
  for (const auto& [name, byte] : kNeighbourBytes) {
    cases.push_back({name + "AsANumber", std::string("1 2 3 ") + byte, 4, false, {}, 0});
    cases.push_back({name + "BetweenNumbers", std::string("1 2 3") + byte + "4", 4, false, {}, 0});
  }
  return cases;
}

std::vector<QuickCase> quick_cases() {
  std::vector<QuickCase> cases = {
      QuickCase{"ElementLine", "12 1 2 66 4162\n", 5, true, {12, 1, 2, 66, 4162}, 14},
      QuickCase{"AfterTheLineFeedBefore", "\n7 8\n", 2, true, {7, 8}, 4},
      QuickCase{"TabsAndCarriageReturns", "\t3\t4\r\n5", 3, true, {3, 4, 5}, 7},
      QuickCase{"SixteenDigits", "1234567890123456 9", 2, true, {1234567890123456, 9}, 18},
      QuickCase{"NineDigits", "123456789 1", 2, true, {123456789, 1}, 11},
      QuickCase{"SeventeenDigits", "12345678901234567 1", 2, false, {}, 0},
      QuickCase{"ALetterInALaterNumber", "1 2 3x 4", 4, false, {}, 0},
      QuickCase{"ALetterAfterTheLastNumber", "1 2 3 4x", 4, false, {}, 0},
      QuickCase{"ALetterPastTheNumbersRead", "1 2 x", 2, true, {1, 2}, 3},
      QuickCase{"ALeadingPlus", "1 +2", 2, false, {}, 0},
      QuickCase{"ANegativeNumber", "1 -2", 2, false, {}, 0},
      QuickCase{"PastFortyEightBytes", std::string(50, ' ') + "1 2", 2, true, {1, 2}, 53},
      QuickCase{"NotAllInTheWindow", std::string(61, ' ') + "1 2", 2, false, {}, 0}};
  const std::vector<QuickCase> neighbours = neighbour_byte_cases();
  cases.insert(cases.end(), neighbours.begin(), neighbours.end());
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Forms, QuickSizeRun, ::testing::ValuesIn(quick_cases()),
                         [](const ::testing::TestParamInfo<QuickCase>& info) {
                           return info.param.name;
                         });

TEST(QuickSizeRun, DeclinesAShortRest) {
  const std::string text = "1 2 3\n";
  std::uint64_t values[3];
  EXPECT_EQ(msh_quick_size_run(text.data(), text.data() + text.size(), 3, values), nullptr);
}

// A tetrahedron's line: where the tetrahedron road answers, the element line's road answers alike
// (the same position and node tags), and so does the general road.
struct TetrahedronCase {
  std::string name;
  std::string text;  // before a line feed and the padding
  bool answers;
  std::size_t padding = 128;  // line feeds after the text
};

void PrintTo(const TetrahedronCase& c, std::ostream* out) {
  *out << c.name;
}

class QuickTetrahedronLine : public ::testing::TestWithParam<TetrahedronCase> {};

TEST_P(QuickTetrahedronLine, AgreesWithTheElementLineRoad) {
  const TetrahedronCase& c = GetParam();
  const std::string text = c.text + std::string(c.padding, '\n');
  const char* const end = text.data() + text.size();
  std::uint32_t nodes[4] = {0, 0, 0, 0};
  const char* next = msh_quick_tetrahedron_line(text.data(), end, nodes);
  ASSERT_EQ(next != nullptr, c.answers);
  if (next == nullptr) {
    return;
  }
  std::uint64_t values[5] = {0, 0, 0, 0, 0};
  ASSERT_EQ(msh_quick_element_line(text.data(), end, 5, values), next);
  MshCursor cursor(text.data(), text.size());
  std::uint64_t tag = 0;
  ASSERT_TRUE(cursor.text_number(tag));
  for (int k = 0; k < 4; ++k) {
    std::uint64_t node = 0;
    ASSERT_TRUE(cursor.text_number(node));
    EXPECT_EQ(node, values[k + 1]) << k;
    EXPECT_EQ(nodes[k], node) << k;
  }
  EXPECT_EQ(cursor.pos(), next);
}

// A line whose numbers have `digits` digits (the element tag, or one node tag at `at`; the others
// short), its digits counting up from 1 so that each place shows in the value.
std::string digits_of(unsigned digits) {
  std::string number;
  for (unsigned i = 0; i < digits; ++i) {
    number += static_cast<char>('1' + i % 9);
  }
  return number;
}

std::vector<TetrahedronCase> tetrahedron_cases() {
  std::vector<TetrahedronCase> cases;
  // Every count of digits from 1 to 20 in every place: up to 8 the road answers.
  for (unsigned digits = 1; digits <= 20; ++digits) {
    for (int at = 0; at < 5; ++at) {
      std::string line;
      for (int k = 0; k < 5; ++k) {
        line += (k == 0 ? "" : " ") + (k == at ? digits_of(digits) : std::to_string(k + 1));
      }
      cases.push_back({"Digits" + std::to_string(digits) + "InNumber" + std::to_string(at),
                       "\n" + line, digits <= 8});
    }
  }
  const std::vector<TetrahedronCase> forms = {
      {"EightNines", "99999999 99999999 99999999 99999999 99999999", true},
      {"LeadingZeros", "00000001 00000000 0 01 00000099", true},
      {"LargestTagOf32Bits", "1 4294967295 2 3 4", false},
      {"FirstTagPast32Bits", "1 4294967296 2 3 4", false},
      {"LargestTagOf64Bits", "1 2 3 4 18446744073709551615", false},
      {"PastTheLargestOf64Bits", "1 2 3 4 18446744073709551616", false},
      {"NoLineFeedBefore", "1 2 3 4 5", true},
      {"CarriageReturnAndLineFeedBefore", "\r\n1 2 3 4 5\r", true},
      {"SpacesBeforeTheElementTag", "\n   1 2 3 4 5", true},
      {"ASpaceBeforeTheLineEnd", "\n1 2 3 4 5 ", true},
      {"TwoSpacesBetweenNumbers", "\n1 2  3 4 5", false},
      {"ATabBetweenNumbers", "\n1 2\t3 4 5", true},
      {"ATabAndASpace", "\n1 2\t 3 4 5", false},
      {"ALetter", "\n1 2 3a 4 5", false},
      {"APlus", "\n1 2 +3 4 5", false},
      {"AMinus", "\n1 2 3 -4 5", false},
      {"AComma", "\n1,2 3 4 5", false},
      {"FourNumbers", "\n1 2 3 4", false},
      // The last line feed as the 48th byte, and past it.
      {"EndingAtTheWindow",
       "\n" + std::string(3, ' ') + "12345678 12345678 12345678 12345678 1234567", true},
      {"EndingPastTheWindow",
       "\n" + std::string(4, ' ') + "12345678 12345678 12345678 12345678 1234567", false},
      {"StartingPastTheWindow", std::string(48, ' ') + "1 2 3 4 5", false},
  };
  cases.insert(cases.end(), forms.begin(), forms.end());
  for (const auto& [name, byte] : kNeighbourBytes) {
    cases.push_back({name + "AsANumber", std::string("\n1 2 3 4 ") + byte, false});
    cases.push_back({name + "BetweenNumbers", std::string("\n1 2 3") + byte + "4 5", false});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Forms, QuickTetrahedronLine, ::testing::ValuesIn(tetrahedron_cases()),
                         [](const ::testing::TestParamInfo<TetrahedronCase>& info) {
                           return info.param.name;
                         });

// Near the buffer's end the road declines, whatever the line: 96 bytes must be left.
TEST(QuickTetrahedronLine, DeclinesNearTheEnd) {
  for (std::size_t padding = 0; padding <= 96; ++padding) {
    const std::string text = "\n1 2 3 4 5\n" + std::string(padding, '\n');
    std::uint32_t nodes[4];
    const char* next = msh_quick_tetrahedron_line(text.data(), text.data() + text.size(), nodes);
    EXPECT_EQ(next != nullptr, text.size() >= 96) << padding;
  }
}

}  // namespace
}  // namespace tessaly
