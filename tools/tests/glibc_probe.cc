// Libraries for the tests of tools/glibc_versions.sh, each needing one kind of C library symbol:
// only old ones (getpid, glibc 2.2.5), one newer than Houdini 19.0's glibc 2.17 (getrandom,
// 2.25), or the single-threaded flag that newer libstdc++ headers add (2.32).
#if defined(GLIBC_PROBE_NEWER)
#include <sys/random.h>
#elif defined(GLIBC_PROBE_SINGLE_THREADED)
#include <sys/single_threaded.h>
#else
#include <unistd.h>
#endif

extern "C" __attribute__((visibility("default"))) long glibc_probe(void* buffer) {
#if defined(GLIBC_PROBE_NEWER)
  return getrandom(buffer, 1, 0);
#elif defined(GLIBC_PROBE_SINGLE_THREADED)
  return buffer != nullptr && __libc_single_threaded;
#else
  return buffer != nullptr ? getpid() : 0;
#endif
}
