// Value conversions between the callers' types and the attribute storages, defined for every
// input (no conversion here is undefined behaviour): integers saturate, reals truncate toward
// zero into integers, NaN gives 0 in integers, and single and half precision round to nearest
// with overflow to infinity.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "SYS/SYS_Types.h"

namespace tessaly::hdk {

// The nearest single-precision value; beyond the largest finite one, infinity (as IEEE
// rounding gives), without the undefined out-of-range conversion.
inline float narrow_to_float(double value) noexcept {
  if (!std::isfinite(value)) {
    return static_cast<float>(value);
  }
  // FLT_MAX plus half its last unit: from here on, rounding to nearest gives infinity.
  constexpr double kOverflow = static_cast<double>(FLT_MAX) + 0x1p103;
  const double magnitude = std::fabs(value);
  if (magnitude >= kOverflow) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    return value > 0 ? kInfinity : -kInfinity;
  }
  if (magnitude > static_cast<double>(FLT_MAX)) {
    return value > 0 ? FLT_MAX : -FLT_MAX;
  }
  return static_cast<float>(value);
}

template <typename To, typename From>
To convert_value(From value) noexcept {
  static_assert(std::is_arithmetic_v<To> && std::is_arithmetic_v<From>);
  if constexpr (std::is_same_v<To, From>) {
    return value;
  } else if constexpr (std::is_integral_v<To> && std::is_floating_point_v<From>) {
    if (std::isnan(value)) {
      return To(0);
    }
    // 2^digits is exact in double: the first value past the largest one of To.
    const double past_max = std::ldexp(1.0, std::numeric_limits<To>::digits);
    const double min = static_cast<double>(std::numeric_limits<To>::min());
    const double wide = static_cast<double>(value);
    if (wide >= past_max) {
      return std::numeric_limits<To>::max();
    }
    if (wide <= min) {
      return std::numeric_limits<To>::min();
    }
    return static_cast<To>(wide);
  } else if constexpr (std::is_integral_v<To>) {
    if constexpr (std::is_signed_v<From> == std::is_signed_v<To>) {
      if (value < std::numeric_limits<To>::min()) {
        return std::numeric_limits<To>::min();
      }
      if (value > std::numeric_limits<To>::max()) {
        return std::numeric_limits<To>::max();
      }
    } else if constexpr (std::is_signed_v<From>) {
      if (value < 0) {
        return To(0);
      }
      if (static_cast<std::uint64_t>(value) > std::numeric_limits<To>::max()) {
        return std::numeric_limits<To>::max();
      }
    } else {
      if (value > static_cast<std::uint64_t>(std::numeric_limits<To>::max())) {
        return std::numeric_limits<To>::max();
      }
    }
    return static_cast<To>(value);
  } else if constexpr (std::is_same_v<To, float> && std::is_same_v<From, double>) {
    return narrow_to_float(value);
  } else {
    // Integers into reals and float into double: always in range.
    return static_cast<To>(value);
  }
}

// IEEE half precision bits of a float, rounded to nearest, ties to even.
inline uint16 half_from_float(float value) noexcept {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint32_t sign = (bits >> 16) & 0x8000u;
  const std::uint32_t exponent = (bits >> 23) & 0xffu;
  std::uint32_t mantissa = bits & 0x7fffffu;
  if (exponent == 0xffu) {
    return static_cast<uint16>(sign | 0x7c00u | (mantissa ? 0x200u | (mantissa >> 13) : 0u));
  }
  const int half_exponent = static_cast<int>(exponent) - 127 + 15;
  if (half_exponent >= 31) {
    return static_cast<uint16>(sign | 0x7c00u);
  }
  if (half_exponent <= 0) {
    if (half_exponent < -10) {
      return static_cast<uint16>(sign);
    }
    mantissa |= 0x800000u;
    const int shift = 14 - half_exponent;
    std::uint32_t half = mantissa >> shift;
    const std::uint32_t rest = mantissa & ((1u << shift) - 1u);
    const std::uint32_t halfway = 1u << (shift - 1);
    if (rest > halfway || (rest == halfway && (half & 1u))) {
      ++half;
    }
    return static_cast<uint16>(sign | half);
  }
  std::uint32_t half = sign | (static_cast<std::uint32_t>(half_exponent) << 10) | (mantissa >> 13);
  const std::uint32_t rest = mantissa & 0x1fffu;
  if (rest > 0x1000u || (rest == 0x1000u && (half & 1u))) {
    ++half;  // a carry into the exponent gives the next binade, or infinity
  }
  return static_cast<uint16>(half);
}

inline float half_to_float(uint16 half) noexcept {
  const std::uint32_t sign = (static_cast<std::uint32_t>(half) & 0x8000u) << 16;
  const std::uint32_t exponent = (half >> 10) & 0x1fu;
  const std::uint32_t mantissa = half & 0x3ffu;
  if (exponent == 0) {
    const float magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    return sign ? -magnitude : magnitude;
  }
  std::uint32_t bits;
  if (exponent == 31) {
    bits = sign | 0x7f800000u | (mantissa << 13);
  } else {
    bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
  }
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace tessaly::hdk
