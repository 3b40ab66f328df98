// The host's fixed-width number types, as the host's own code and its plug-ins spell them.
#pragma once

//
// As the host's header, this one needs the build to say what platform it is for: SIZEOF_VOID_P
// (the pointer size in bytes) must be defined, and int64 is a long only where AMD64 is defined
// (with LINUX on Linux), a long long elsewhere. The host's CMake package (and the stand-in's
// target, hdk/CMakeLists.txt) define them.
#ifndef SIZEOF_VOID_P
#error "SYS_Types.h: define SIZEOF_VOID_P (the pointer size in bytes) for the platform"
#endif

#include <cstdint>

typedef std::int8_t int8;
typedef std::uint8_t uint8;
typedef std::int16_t int16;
typedef std::uint16_t uint16;
typedef std::int32_t int32;
typedef std::uint32_t uint32;
#if defined(AMD64) && defined(LINUX)
typedef long int64;
typedef unsigned long uint64;
#else
typedef long long int64;
typedef unsigned long long uint64;
#endif
static_assert(sizeof(int64) == 8 && sizeof(uint64) == 8, "int64 and uint64 take 64 bits");
static_assert(sizeof(void*) == SIZEOF_VOID_P, "SIZEOF_VOID_P is the pointer size");

typedef unsigned char uchar;
typedef unsigned int uint;

// Element counts and sizes of the host: signed 64-bit.
typedef int64 exint;

typedef float fpreal32;
typedef double fpreal64;
// The host's default floating-point precision.
typedef fpreal64 fpreal;
