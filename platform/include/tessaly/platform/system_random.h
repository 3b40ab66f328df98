// The system's random source, for seeds that nobody outside the process can guess (the keys of
// the mesh side's hash tables).
//
// The plug-in runs on Houdini 19.0's Linux platform: glibc 2.17 and kernel 3.10. That C library
// has neither getrandom() nor <sys/random.h> (both came with glibc 2.25), and that kernel may
// lack the getrandom system call (3.17). So the call is made through syscall() where the C
// library's headers name it, and /dev/urandom answers where it is missing or refuses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessaly {

// Fills buffer[0, size) from the getrandom system call, without waiting for the kernel's pool to
// be ready, or, where the call is missing, refuses or fails part way, from /dev/urandom. Returns
// false when neither gave every byte (the buffer then holds whatever was read). Thread-safe.
bool read_system_random(std::uint8_t* buffer, std::size_t size) noexcept;

}  // namespace tessaly
