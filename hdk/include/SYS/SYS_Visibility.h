// Symbol visibility of the host's exported plug-in entries.
#pragma once

// Marks a declaration as visible from outside its shared library, also when the library is
// built with hidden visibility by default.
#define SYS_VISIBILITY_EXPORT __attribute__((visibility("default")))
