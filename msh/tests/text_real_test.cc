// The reader's text reals as strtod reads them, the same as std::from_chars read them before:
// the cursor reads reals with fast_float (the host's standard library has no floating-point
// std::from_chars), and this program (not linked into the plug-in) holds every accept or
// refuse, every message, every end position and every value's bits to what the cursor made of
// std::from_chars on this machine's library, over the edges of the grammar and many generated
// texts.

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "cursor.h"

namespace tessaly {
namespace {

// The value is kept as its bits rather than as a double because double comparison would call 0 and
// -0 equal and a NaN unequal to itself. Here "-0" read as 0 counts as a difference, and two NaNs
// agree only if sign and payload match as well.
struct Outcome {
  bool accepted = false;
  std::uint64_t bits = 0;  // the value's, when accepted
  std::ptrdiff_t end = 0;  // where the cursor stopped
  std::string error;

  // All four fields count, so two refusals agree only if the message and the stopping place agree
  // too.
  bool operator==(const Outcome& other) const {
    return accepted == other.accepted && bits == other.bits && end == other.end &&
           error == other.error;
  }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << (o.accepted ? "accepted" : "refused") << ", end " << o.end;
  if (o.accepted) {
    // The bits are copied back into a double for printing. "%a" writes a finite value exactly, so
    // two readings one bit apart show different text in the failure message, where a short decimal
    // form could look the same.
    double value;
    std::memcpy(&value, &o.bits, sizeof value);
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    out << ", value " << text;
  } else {
    out << ", " << o.error;
  }
  return out;
}

// `text` must be the very string the cursor was built over, since the end is a pointer difference
// from its start.
Outcome outcome(const MshCursor& c, bool accepted, double value, const std::string& text) {
  Outcome o;
  o.accepted = accepted;
  // A refused reading keeps `bits` at 0, so whatever a refusal leaves in `value` plays no part in
  // the comparison.
  if (accepted) {
    std::memcpy(&o.bits, &value, sizeof value);
  }
  o.end = c.pos() - text.data();
  o.error = c.error();
  return o;
}

Outcome read_by_cursor(const std::string& text) {
  MshCursor c(text.data(), text.size());
  double value = 0;
  const bool accepted = c.double_value(value);
  return outcome(c, accepted, value, text);
}

// The cursor's reading as it was with std::from_chars.
Outcome read_by_standard_library(const std::string& text) {
  // Only the conversion of digits to a value is done by the standard library here. Blanks, the
  // plus sign, out-of-range values and error messages go through the cursor's own helpers, so a
  // difference between the two readings points at the conversion or at how double_value puts these
  // steps together.
  MshCursor c(text.data(), text.size());
  double value = 0;
  const bool accepted = [&] {
    c.skip_space();
    // Text that is empty or all blanks is reported as truncated, not as malformed, so this test
    // has to come before the conversion.
    if (c.at_end()) {
      return c.truncated();
    }
    // std::from_chars accepts a leading minus but no leading plus, so the plus is passed over
    // first. `start` is a local pointer: the cursor itself is not moved past the sign here.
    const char* const start = c.after_plus(c.pos());
    auto [next, ec] = std::from_chars(start, c.end(), value);
    // On a result out of range std::from_chars leaves `value` untouched but sets `next` past the
    // whole number. The helper supplies the value from that span, and clearing `ec` lets the
    // number be accepted below: "1e309" becomes infinity and "-1e-400" becomes -0.
    if (ec == std::errc::result_out_of_range) {
      value = msh_out_of_range_real(start, next);
      ec = std::errc();
    }
    // A number must run up to a blank or the end of the text. std::from_chars stops at the first
    // character it can't use, so "1.5f" converts to 1.5 with `next` at the "f", and "0x1p3" to 0
    // with `next` at the "x"; this test refuses both. The end is checked first so that `next` is
    // not read there.
    if (ec == std::errc() && (next == c.end() || msh_is_space(*next))) {
      // The cursor moves only once the number is accepted.
      c.set_pos(next);
      return true;
    }
    return c.number_error(ec == std::errc::result_out_of_range);
  }();
  return outcome(c, accepted, value, text);
}

void expect_same_readings(const std::vector<std::string>& texts) {
  int differences = 0;
  for (const std::string& text : texts) {
    const Outcome expected = read_by_standard_library(text);
    const Outcome got = read_by_cursor(text);
    if (!(got == expected)) {
      ADD_FAILURE() << "\"" << text << "\": read as " << got << "; std::from_chars: " << expected;
      // The tenth difference is still reported, then the ASSERT returns from this function, so one
      // systematic error doesn't flood the log with hundreds of thousands of failures.
      ASSERT_LT(++differences, 10);
    }
  }
}

// Every form at the edge of the grammar, alone, between blanks and followed by more text.
TEST(TextRealReadings, EdgesOfTheGrammar) {
  const char* const forms[] = {"0",
                               "-0",
                               "+0",
                               "1",
                               "+1",
                               "-1",
                               "++1",
                               "+-1",
                               "-+1",
                               "--1",
                               "+",
                               "-",
                               ".",
                               "+.",
                               "-.",
                               "1.",
                               "-1.",
                               ".5",
                               "-.5",
                               "+.5",
                               "1.5",
                               "1e5",
                               "1E5",
                               "1e+5",
                               "1e-5",
                               "1e",
                               "1e+",
                               "1e-",
                               "1.e5",
                               ".e5",
                               "e5",
                               "1e5.5",
                               "1..5",
                               "1.5.",
                               "00001.5",
                               "0.0000",
                               "-0.0e0",
                               "1_000",
                               "1,5",
                               "1.5f",
                               "1.5d",
                               "0x1p3",
                               "0X1P3",
                               "0x10",
                               "-0x1p-2",
                               "0x",
                               "1p3",
                               "inf",
                               "-inf",
                               "+inf",
                               "INF",
                               "Inf",
                               "infinity",
                               "-Infinity",
                               "INFINITY",
                               "infinit",
                               "infinityx",
                               "in",
                               "infx",
                               "nan",
                               "-nan",
                               "+nan",
                               "NaN",
                               "nan()",
                               "nan(123)",
                               "nan(abc_XYZ)",
                               "nan(",
                               "nan(1",
                               "nan(-)",
                               "nan)",
                               "nanx",
                               "na",
                               "1e309",
                               "-1e309",
                               "1.7976931348623157e308",
                               "1.7976931348623158e308",
                               "1.7976931348623159e308",
                               "1.797693134862315807e308",
                               "1e-400",
                               "-1e-400",
                               "4.9e-324",
                               "2.4703282292062327e-324",
                               "2.4703282292062328e-324",
                               "2.2250738585072011e-308",
                               "2.2250738585072014e-308",
                               "1e-320",
                               "0e999999",
                               "0e-999999",
                               "1e99999999999999999999",
                               "1e-99999999999999999999",
                               "9007199254740993",
                               "9007199254740993.0000000000000000001",
                               "9007199254740992.9999999999999999999",
                               "1.00000000000000011102230246251565404236316680908203125",
                               "1.00000000000000011102230246251565404236316680908203124",
                               "1.00000000000000011102230246251565404236316680908203126",
                               "0.1",
                               "0.2",
                               "0.3",
                               "4.1",
                               "3.14159265358979323846264338327950288",
                               "",
                               "\t",
                               " ",
                               "\n",
                               "\v",
                               "\f",
                               "\r",
                               "\x01",
                               "1\x01",
                               "1\0"};
  std::vector<std::string> texts;
  for (const char* form : forms) {
    const std::string f(form);
    // Each form gives six texts. For "1" they are "1", "  1", "1 7", "1\n", "1x" and "\t1\r\n":
    // the ones with more text after a blank show that the cursor stops right after the number, and
    // the "x" shows that a suffix isn't ignored. The empty form turns into blank texts, a lone "7"
    // after a space, and a lone "x".
    for (const std::string& text : {f, "  " + f, f + " 7", f + "\n", f + "x", "\t" + f + "\r\n"}) {
      texts.push_back(text);
    }
  }
  // The length is passed because a string built from a plain literal ends at the first null byte.
  // These four bytes are "1", a null, a space and "2".
  texts.push_back(std::string("1\0 2", 4));
  // Long inputs, where digits and exponent must be weighed together. 800 nines overflow and 1e-801
  // underflows, but 1 with 400 zeros and "e-400" is exactly 1, and 400 zeros after the point, a 1
  // and "e400" make 0.1. 310 ones are too large by themselves, yet "e-2" brings them back into
  // range.
  texts.push_back(std::string(800, '9'));
  texts.push_back("0." + std::string(800, '0') + "1");
  texts.push_back("1" + std::string(400, '0') + "e-400");
  texts.push_back("0." + std::string(400, '0') + "1e400");
  texts.push_back("1." + std::string(700, '0') + "1");
  texts.push_back(std::string(310, '1') + "e-2");
  texts.push_back("-" + std::string(309, '9') + ".5");
  expect_same_readings(texts);
}

// Every double written out in many ways: shortest-ish, exact, fixed, with many digits and with
// few, and in hexadecimal (which both refuse).
TEST(TextRealReadings, PrintedDoubles) {
  // The seed is fixed, so each run tries the same texts and a failure can be repeated.
  std::mt19937_64 random(41);
  std::vector<std::string> texts;
  char text[1200];
  for (int n = 0; n < 40000; ++n) {
    // Random bits, not random values, spread the doubles over all exponents and both signs, and
    // now and then give an infinity or a NaN, printed as words.
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    for (const char* format : {"%.17g", "%.16e", "%.3e", "%.25e", "%a"}) {
      std::snprintf(text, sizeof text, format, value);
      texts.emplace_back(text);
    }
    // Fixed notation is kept to middling sizes: at 1e-30, 40 decimals still show about ten
    // significant digits, while far smaller values would print as zeros. Infinities and NaNs fail
    // these comparisons too.
    if (std::fabs(value) < 1e30 && std::fabs(value) > 1e-30) {
      std::snprintf(text, sizeof text, "%.40f", value);
      texts.emplace_back(text);
    }
  }
  // Exact midpoints between neighbouring doubles, and one digit past them either way.
  for (int n = 0; n < 5000; ++n) {
    // The shift clears the two top bits and the mask the lowest exponent bit, so the exponent
    // field is at most 0x3FE. The value is thus finite, not negative and below 1, and nextafter
    // towards 1e308 steps up to its larger neighbour.
    const std::uint64_t bits = (random() >> 2) & 0x7FEFFFFFFFFFFFFFull;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // A midpoint needs one significant bit more than a double has, hence the sum in long double.
    // Near such a point the rounding hangs on the last digits of the text, which is where two
    // converters are likeliest to part.
    const long double mid =
        (static_cast<long double>(value) + static_cast<long double>(std::nextafter(value, 1e308))) /
        2;
    std::snprintf(text, sizeof text, "%.40Le", mid);
    texts.emplace_back(text);
    std::snprintf(text, sizeof text, "%.19Le", mid);
    texts.emplace_back(text);
  }
  // Subnormals and the range's edges, as printed.
  for (std::uint64_t bits = 1; bits < 3000; ++bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    std::snprintf(text, sizeof text, "%.17g", value);
    texts.emplace_back(text);
    std::snprintf(text, sizeof text, "%.3g", value);
    texts.emplace_back(text);
  }
  expect_same_readings(texts);
}

// Short random texts over the characters that numbers are made of, and some that they are not.
TEST(TextRealReadings, RandomTexts) {
  // A character listed several times is drawn more often: "0" and "1" four times each, the point
  // five times. This makes number-like texts commoner, and the letters and parentheses can form
  // pieces of "inf", "infinity" and "nan(...)". Blanks can split a text into several words.
  const std::string alphabet = "0123456789000111.....eeEE++--infINFatyTYnN()x _\t\n";
  std::mt19937_64 random(43);
  std::vector<std::string> texts;
  for (int n = 0; n < 300000; ++n) {
    const std::size_t length = 1 + random() % 14;
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
      text += alphabet[random() % alphabet.size()];
    }
    texts.push_back(text);
  }
  expect_same_readings(texts);
}

// What those readings are, pinned: the reals that are taken and the forms that are refused.
struct RealForm {
  const char* name;
  const char* text;
  const char* result;  // the value as %a, or the refusal's message
};

// The comparisons above only show that two readings agree, and the reference borrows the cursor's
// helpers; this table states the results themselves. For example 9007199254740993 is 2^53 + 1,
// halfway between 2^53 and 2^53 + 2, and goes to the one with the even significand, 0x1p+53. How
// "%a" spells a value, subnormals above all, is up to the C library.
const RealForm kRealForms[] = {
    {"Plus", "+1.5", "0x1.8p+0"},
    {"PlusInfinity", "+inf", "inf"},
    {"Infinity", "-Infinity", "-inf"},
    {"NotANumber", "nan", "nan"},
    {"NotANumberWithPayload", "nan(12)", "nan"},
    {"Overflow", "1e309", "inf"},
    {"Underflow", "-1e-400", "-0x0p+0"},
    {"SmallestSubnormal", "4.9e-324", "0x0.0000000000001p-1022"},
    {"HalfTheSmallestRoundsToZero", "2.4703282292062327e-324", "0x0p+0"},
    {"JustAboveHalfTheSmallest", "2.4703282292062328e-324", "0x0.0000000000001p-1022"},
    {"TieToEven", "9007199254740993", "0x1p+53"},
    {"PointWithoutFraction", "1.", "0x1p+0"},
    {"Hexadecimal", "0x1p3", "malformed number in $MeshFormat at byte 0 (line 1)"},
    {"TwoSigns", "+-1", "malformed number in $MeshFormat at byte 0 (line 1)"},
    {"TwoPluses", "++1", "malformed number in $MeshFormat at byte 0 (line 1)"},
    {"PlusAlone", "+", "malformed number in $MeshFormat at byte 0 (line 1)"},
    {"ExponentWithoutDigits", "1e+", "malformed number in $MeshFormat at byte 0 (line 1)"},
    {"PointAlone", ".", "malformed number in $MeshFormat at byte 0 (line 1)"},
    {"UnfinishedInfinity", "infinit", "malformed number in $MeshFormat at byte 0 (line 1)"},
    {"UnclosedPayload", "nan(1", "malformed number in $MeshFormat at byte 0 (line 1)"},
    {"Suffix", "1.5f", "malformed number in $MeshFormat at byte 0 (line 1)"},
    {"Nothing", "  ", "truncated content in $MeshFormat at byte 2 (line 1)"},
};

// Without this, GoogleTest would print the raw bytes of the struct, which are just pointers.
void PrintTo(const RealForm& c, std::ostream* out) {
  *out << c.name;
}

class RealForms : public ::testing::TestWithParam<RealForm> {};

TEST_P(RealForms, AreReadSo) {
  const RealForm& c = GetParam();
  const std::string text = c.text;
  MshCursor cursor(text.data(), text.size());
  double value = 0;
  char printed[64];
  const bool accepted = cursor.double_value(value);
  // `value` is printed even after a refusal, but then the message is compared instead of the
  // printed text.
  std::snprintf(printed, sizeof printed, "%a", value);
  EXPECT_EQ(accepted ? std::string(printed) : cursor.error(), c.result);
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RealForms, ::testing::ValuesIn(kRealForms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessaly
