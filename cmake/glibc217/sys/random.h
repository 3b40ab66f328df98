// Put first on the include path of the host-toolchain preset: the C library of the host's Linux
// platform, glibc 2.17, has no <sys/random.h> (it came with glibc 2.25), so nothing linked into
// the plug-in may include it. The system's random bytes come from tessaly/platform/system_random.h.
#error "<sys/random.h> is not in glibc 2.17, the C library of Houdini 19.0's Linux platform"
