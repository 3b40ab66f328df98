// UT_Vector3T: three components of one floating type, as positions are handed to the host.
#pragma once

#include "SYS/SYS_Types.h"

// Keeps three components in one inline array that the named and the indexed accessors share, so a
// write through the reference from y() is what index 1 then reads.
template <typename T>
class UT_Vector3T {
 public:
  typedef T value_type;

  constexpr UT_Vector3T() noexcept : myV{T(0), T(0), T(0)} {}
  constexpr UT_Vector3T(T x, T y, T z) noexcept : myV{x, y, z} {}

  constexpr T x() const noexcept { return myV[0]; }
  constexpr T y() const noexcept { return myV[1]; }
  constexpr T z() const noexcept { return myV[2]; }
  T& x() noexcept { return myV[0]; }
  T& y() noexcept { return myV[1]; }
  T& z() noexcept { return myV[2]; }

  // Component `i`, which must be 0, 1 or 2.
  constexpr T operator()(int i) const noexcept { return myV[i]; }
  T& operator()(int i) noexcept { return myV[i]; }
  constexpr T operator[](int i) const noexcept { return myV[i]; }
  T& operator[](int i) noexcept { return myV[i]; }

  // Compares exactly, with no tolerance: for floating types 0.0 equals -0.0, and a vector holding
  // a NaN is unequal even to itself.
  friend constexpr bool operator==(const UT_Vector3T& a, const UT_Vector3T& b) noexcept {
    return a.myV[0] == b.myV[0] && a.myV[1] == b.myV[1] && a.myV[2] == b.myV[2];
  }
  friend constexpr bool operator!=(const UT_Vector3T& a, const UT_Vector3T& b) noexcept {
    return !(a == b);
  }

 private:
  T myV[3];
};

typedef UT_Vector3T<fpreal32> UT_Vector3F;
typedef UT_Vector3T<fpreal64> UT_Vector3D;
// The plain name is single precision although fpreal is double. The template declares no
// conversion between the two forms, so a change of precision goes component by component.
typedef UT_Vector3F UT_Vector3;
