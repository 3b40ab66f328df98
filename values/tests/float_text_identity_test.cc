// The float texts byte for byte as the standard library's shortest std::to_chars lays them out.
// write_f32 and write_f64 take their digits from {fmt}'s Dragonbox, because the host's standard
// library has no floating-point std::to_chars; this machine's has, and this program (not linked
// into the plug-in) holds the texts to the ones written from it, over values of every kind:
// random bit patterns, subnormals, powers of two and of ten with their neighbours, the bounds of
// the plain form, and a sweep through every float exponent.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/values/text.h"
#include "tessaly/values/text_sink.h"

namespace tessaly {
namespace {

// The text from std::to_chars's shortest scientific form: the same layout rules as write_f32
// and write_f64 (plain from `lower` up to `upper`, exponent form outside).
template <class F>
std::string reference_text(F value, F upper, F lower) {
  if (std::isnan(value)) {
    return "NaN";
  }
  const bool negative = std::signbit(value);
  if (std::isinf(value)) {
    return negative ? "-inf" : "inf";
  }
  if (value == 0) {
    return negative ? "-0.0" : "0.0";
  }
  char scientific[64];
  const auto converted = std::to_chars(scientific, scientific + sizeof scientific, value,
                                       std::chars_format::scientific);
  const std::string form(scientific, converted.ptr);
  const std::size_t e = form.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (form[i] != '.') {
      digits += form[i];
    }
  }
  const int exponent = std::stoi(form.substr(e + 1));
  const int point = exponent + 1;
  const int count = static_cast<int>(digits.size());

  std::string text = negative ? "-" : "";
  const F magnitude = std::fabs(value);
  if (magnitude >= upper || magnitude < lower) {
    text += digits[0];
    if (count > 1) {
      text += '.';
      text += digits.substr(1);
    }
    text += 'e' + std::to_string(point - 1);
  } else if (point <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point < count) {
    text += digits.substr(0, static_cast<std::size_t>(point)) + '.' +
            digits.substr(static_cast<std::size_t>(point));
  } else {
    text += digits + std::string(static_cast<std::size_t>(point - count), '0') + ".0";
  }
  return text;
}

template <class F>
struct Limits;
template <>
struct Limits<float> {
  using Bits = std::uint32_t;
  static constexpr float kUpper = 1e16f;
  static constexpr float kLower = 1e-4f;
  static constexpr int kExponentBits = 8;
  static constexpr int kFractionBits = 23;
  static bool write(TextSink& sink, float value) { return write_f32(sink, value); }
};
template <>
struct Limits<double> {
  using Bits = std::uint64_t;
  static constexpr double kUpper = 1e16;
  static constexpr double kLower = 1e-4;
  static constexpr int kExponentBits = 11;
  static constexpr int kFractionBits = 52;
  static bool write(TextSink& sink, double value) { return write_f64(sink, value); }
};

template <class F>
F from_bits(typename Limits<F>::Bits bits) {
  F value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Checks every value (and its negation); stops at the first few differences, naming them.
template <class F>
void expect_same_texts(const std::vector<F>& values) {
  int differences = 0;
  for (const F value : values) {
    for (const F v : {value, -value}) {
      StringSink sink;
      ASSERT_TRUE(Limits<F>::write(sink, v));
      const std::string expected = reference_text<F>(v, Limits<F>::kUpper, Limits<F>::kLower);
      if (sink.view() != expected) {
        typename Limits<F>::Bits bits;
        std::memcpy(&bits, &v, sizeof v);
        ADD_FAILURE() << "bits 0x" << std::hex << bits << ": written " << sink.view()
                      << ", std::to_chars gives " << expected;
        ASSERT_LT(++differences, 10);
      }
    }
  }
}

template <class F>
class FloatTextIdentity : public ::testing::Test {
 protected:
  using Bits = typename Limits<F>::Bits;
  static constexpr int kExponents = (1 << Limits<F>::kExponentBits) - 1;  // finite ones

  // A value and the two on either side of it.
  static void add_with_neighbours(std::vector<F>& values, F value) {
    values.push_back(value);
    values.push_back(std::nextafter(value, F(0)));
    values.push_back(std::nextafter(value, std::numeric_limits<F>::infinity()));
  }
};

struct FloatTypeNames {
  template <class F>
  static std::string GetName(int) {
    return std::is_same_v<F, float> ? "F32" : "F64";
  }
};
using FloatTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FloatTextIdentity, FloatTypes, FloatTypeNames);

TYPED_TEST(FloatTextIdentity, RandomBitPatterns) {
  using F = TypeParam;
  using Bits = typename TestFixture::Bits;
  std::mt19937_64 random(sizeof(F));
  std::vector<F> values;
  for (int n = 0; n < 300000; ++n) {
    values.push_back(from_bits<F>(static_cast<Bits>(random())));
  }
  expect_same_texts(values);
}

TYPED_TEST(FloatTextIdentity, Subnormals) {
  using F = TypeParam;
  using Bits = typename TestFixture::Bits;
  constexpr Bits kFraction = (Bits{1} << Limits<F>::kFractionBits) - 1;
  std::vector<F> values;
  for (Bits bits = 1; bits < 20000; ++bits) {
    values.push_back(from_bits<F>(bits));
    values.push_back(from_bits<F>(kFraction - bits + 1));
  }
  std::mt19937_64 random(7);
  for (int n = 0; n < 50000; ++n) {
    values.push_back(from_bits<F>(static_cast<Bits>(random()) & kFraction));
  }
  expect_same_texts(values);
}

// Powers of two (the significand 0, where the interval below is half the one above) and the
// values of few significand bits, at every exponent, with their neighbours.
TYPED_TEST(FloatTextIdentity, EveryExponent) {
  using F = TypeParam;
  using Bits = typename TestFixture::Bits;
  constexpr int kFractionBits = Limits<F>::kFractionBits;
  std::vector<F> values;
  for (Bits exponent = 0; exponent < Bits(TestFixture::kExponents); ++exponent) {
    const Bits base = exponent << kFractionBits;
    for (const Bits fraction : {Bits{0}, Bits{1}, Bits{2}, Bits{3}, Bits{1} << (kFractionBits - 1),
                                Bits{3} << (kFractionBits - 2), (Bits{1} << kFractionBits) - 1,
                                (Bits{1} << kFractionBits) - 2}) {
      if (base + fraction != 0) {
        TestFixture::add_with_neighbours(values, from_bits<F>(base + fraction));
      }
    }
  }
  expect_same_texts(values);
}

// The powers of ten across the whole range and the bounds of the plain form, with neighbours;
// the type's extremes; small integers and short decimals.
TYPED_TEST(FloatTextIdentity, PowersOfTenBoundsAndShortDecimals) {
  using F = TypeParam;
  std::vector<F> values;
  for (int exponent = -330; exponent <= 310; ++exponent) {
    const F power = static_cast<F>(std::pow(10.0L, exponent));
    if (power != 0 && std::isfinite(power)) {
      TestFixture::add_with_neighbours(values, power);
      TestFixture::add_with_neighbours(values, static_cast<F>(5 * std::pow(10.0L, exponent)));
    }
  }
  for (const F value : {Limits<F>::kUpper, Limits<F>::kLower, std::numeric_limits<F>::max(),
                        std::numeric_limits<F>::min(), std::numeric_limits<F>::denorm_min(),
                        std::numeric_limits<F>::epsilon()}) {
    TestFixture::add_with_neighbours(values, value);
  }
  for (int n = 1; n <= 100000; ++n) {
    values.push_back(static_cast<F>(n));
    values.push_back(static_cast<F>(n / 1000.0L));
  }
  expect_same_texts(values);
}

// Floats: a stride through every bit pattern, so that each exponent and most significand
// forms come up.
TEST(FloatTextIdentitySweep, FloatBitPatternsInStrides) {
  std::vector<float> values;
  for (std::uint64_t bits = 1; bits < 0x7F800000; bits += 4093) {
    values.push_back(from_bits<float>(static_cast<std::uint32_t>(bits)));
  }
  expect_same_texts(values);
}

}  // namespace
}  // namespace tessaly
