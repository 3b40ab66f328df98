// Whether the mesh side's SIMD paths are built: SSE2 where the compiler targets it (every x86-64
// compiler does), unless TESSALY_PORTABLE is defined (the build option of that name), which builds
// the plain C++ paths instead so that the tests can run them. Each SIMD path has a plain twin
// that gives the same result.
#pragma once

#if !defined(TESSALY_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#define TESSALY_SSE2 1
#include <emmintrin.h>
#endif
