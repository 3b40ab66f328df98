// The host release that this kit belongs to. A plug-in reports the release it was built for
// (UT/UT_DSOVersion.h) and the host refuses a plug-in of another release.
#pragma once

#define SYS_VERSION_MAJOR_INT 19
#define SYS_VERSION_MINOR_INT 0
// The release text a plug-in hands back from HoudiniDSOVersion.
#define SYS_VERSION_RELEASE "19.0"
// The compiler version number a plug-in hands back from HoudiniCompilerVersion.
#define SYS_COMPILER_VERSION_INT 1929
