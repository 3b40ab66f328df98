// Positions cross to host geometry in single precision.
#pragma once

#include <UT/UT_Vector3.h>

namespace tessaly {

// The position x, y, z at `xyz`, each coordinate the nearest single-precision value.
inline UT_Vector3F host_position(const double* xyz) noexcept {
  return UT_Vector3F(static_cast<fpreal32>(xyz[0]), static_cast<fpreal32>(xyz[1]),
                     static_cast<fpreal32>(xyz[2]));
}

}  // namespace tessaly
