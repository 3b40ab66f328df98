// The version entries of a plug-in library.
//
// A plug-in includes this header in exactly one of its source files: it defines the two
// exported entries the host looks up by name before it calls anything else in the library. The
// host refuses a library whose HoudiniDSOVersion is missing or names another release. As in the
// host, the entries are defined only when MAKING_DSO is (the build of a plug-in library defines
// it); elsewhere the header defines nothing.
#pragma once

#include "SYS/SYS_Version.h"
#include "SYS/SYS_Visibility.h"

#ifdef MAKING_DSO

extern "C" {

// Stores the address of the release text ("19.0"), which lives as long as the library.
SYS_VISIBILITY_EXPORT void HoudiniDSOVersion(const char** version) {
  *version = SYS_VERSION_RELEASE;
}

// The version number of the compiler the plug-in is built with (SYS/SYS_Version.h). On Linux the
// entry answers an unsigned number, with Windows' compiler an int.
#if defined(_MSC_VER)
SYS_VISIBILITY_EXPORT int HoudiniCompilerVersion() {
  return SYS_COMPILER_VERSION_INT;
}
#else
SYS_VISIBILITY_EXPORT unsigned HoudiniCompilerVersion() {
  return SYS_COMPILER_VERSION_INT;
}
#endif

}  // extern "C"

#endif  // MAKING_DSO
