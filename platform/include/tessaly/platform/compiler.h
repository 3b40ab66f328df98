// The compiler's attributes and pragmas that the mesh side uses, each under a name of ours that
// means nothing (and costs nothing) on a compiler without it.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
// Inlines a function into every caller: for a step of a hot loop whose callers know a count at
// compile time.
#define TESSALY_ALWAYS_INLINE __attribute__((always_inline)) inline
// Keeps a function out of its callers: for the rare path of a hot loop, so that the loop keeps
// its values in registers.
#define TESSALY_NOINLINE __attribute__((noinline))
// Checks the arguments of a function taking a printf format (the format the parameter at
// `format_at`, counted from 1, the arguments from `arguments_at`) as printf's are checked.
#define TESSALY_PRINTF_FORMAT(format_at, arguments_at) \
  __attribute__((format(printf, format_at, arguments_at)))
#else
#define TESSALY_ALWAYS_INLINE inline
#define TESSALY_NOINLINE
#define TESSALY_PRINTF_FORMAT(format_at, arguments_at)
#endif

// Whether this build runs under the address sanitizer, which watches only memory of the ordinary
// heap.
#if defined(__SANITIZE_ADDRESS__)
#define TESSALY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSALY_ADDRESS_SANITIZER 1
#endif
#endif
