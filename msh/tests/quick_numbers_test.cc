// The element lines' quick road (msh_quick_size_run, msh_quick_element_line) against the
// number-by-number one: where it answers, it gives what reading the numbers one by one gives; it
// declines every other form.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cursor.h"

namespace tessaly {
namespace {

struct QuickCase {
  const char* name;
  std::string text;  // padded with line feeds to the window the road needs
  unsigned count;
  bool answers;
  std::vector<std::uint64_t> values;  // when it answers
  std::size_t consumed;               // bytes up to the end of the last number
};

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

INSTANTIATE_TEST_SUITE_P(
    Forms, QuickSizeRun,
    ::testing::Values(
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
        QuickCase{"NotAllInTheWindow", std::string(61, ' ') + "1 2", 2, false, {}, 0}),
    [](const ::testing::TestParamInfo<QuickCase>& info) { return info.param.name; });

TEST(QuickSizeRun, DeclinesAShortRest) {
  const std::string text = "1 2 3\n";
  std::uint64_t values[3];
  EXPECT_EQ(msh_quick_size_run(text.data(), text.data() + text.size(), 3, values), nullptr);
}

}  // namespace
}  // namespace tessaly
