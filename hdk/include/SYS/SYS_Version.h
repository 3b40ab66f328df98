// The host release that this kit belongs to. A plug-in reports the release it was built for
// (UT/UT_DSOVersion.h) and the host refuses a plug-in of another release.
#pragma once

#define SYS_VERSION_MAJOR_INT 19
#define SYS_VERSION_MINOR_INT 0
// The release text a plug-in hands back from HoudiniDSOVersion.
#define SYS_VERSION_RELEASE "19.0"
// The compiler version number a plug-in hands back from HoudiniCompilerVersion: with the
// host's Windows compiler its _MSC_VER (1929 for 19.0's), elsewhere the GCC-compatible
// compiler's major and minor version as major * 100 + minor (903 for 19.0's GCC 9.3 on Linux).
#if defined(_MSC_VER)
#define SYS_COMPILER_VERSION_INT _MSC_VER
#else
#define SYS_COMPILER_VERSION_INT (__GNUC__ * 100 + __GNUC_MINOR__)
#endif
