// Forced into every source of the host-toolchain build (preset host-toolchain,
// tools/ci.d/host_toolchain.sh) with -include: this machine's standard library then declares in
// <charconv> only what GCC 9's library has, which is what Houdini 19.0 is built with. GCC 9 has
// std::from_chars and std::to_chars for integers only; the floating-point overloads came with
// GCC 11, and GCC 12's library declares them where its configuration says that float is IEEE
// binary32 (to_chars, and from_chars) or that uselocale exists (from_chars). A source linked into
// the plug-in that uses one of them does not compile here.
#pragma once

#include <bits/c++config.h>

#undef _GLIBCXX_HAVE_USELOCALE
#undef _GLIBCXX_FLOAT_IS_IEEE_BINARY32
#define _GLIBCXX_FLOAT_IS_IEEE_BINARY32 0
