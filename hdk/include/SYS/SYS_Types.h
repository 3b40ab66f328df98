// The host's fixed-width number types, as the host's own code and its plug-ins spell them.
#pragma once

#include <cstdint>

typedef std::int8_t int8;
typedef std::uint8_t uint8;
typedef std::int16_t int16;
typedef std::uint16_t uint16;
typedef std::int32_t int32;
typedef std::uint32_t uint32;
typedef std::int64_t int64;
typedef std::uint64_t uint64;

typedef unsigned char uchar;
typedef unsigned int uint;

// Element counts and sizes of the host: signed 64-bit.
typedef int64 exint;

typedef float fpreal32;
typedef double fpreal64;
// The host's default floating-point precision.
typedef fpreal64 fpreal;
