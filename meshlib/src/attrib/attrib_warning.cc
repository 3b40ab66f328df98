/*
 * Reports attributes that could not be added as one line each on standard output. The line is
 * built whole in memory and then written and flushed under the stream's lock, so lines from
 * several threads do not mix.
 */
#include "tessaly/meshlib/attrib_warning.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tessaly/values/fatal.h"
#include "tessaly/values/text_sink.h"

namespace tessaly {
namespace {

// A StringSink never refuses, so the writers' results need no test here.
template <class Error>
void print_warning(std::string_view prefix, std::string_view name, AttribLocation location,
                   const Error& error, bool (*format_error)(const Error&, TextSink&)) {
  // A finished line reads like: Warning: failed to add attribute "uv" at VERTEX, with error:
  // WrongSize { expected_size: 8, given_size: 6 }
  StringSink line;
  line.write(prefix);
  line.write("\"");
  line.write(name);
  line.write("\" at ");
  format_attrib_location(location, line);
  line.write(", with error: ");
  format_error(error, line);
  line.write("\n");
  write_stdout_line(line.view());
}

}  // namespace

void print_attrib_warning(std::string_view name, AttribLocation location,
                          const AttribError& error) {
  print_warning("Warning: failed to add attribute ", name, location, error, &format_attrib_error);
}

void print_string_attrib_warning(std::string_view name, AttribLocation location,
                                 const BridgeError& error) {
  print_warning("Warning: failed to add string attribute ", name, location, error,
                &format_bridge_error);
}

void write_stdout_line(std::string_view line) {
  ::flockfile(stdout);
  bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
  // errno is saved at once, before the unlocking below can change it.
  int error = written ? 0 : errno;
  // Flushed here so that a failure of the buffered write shows up in this call and not in a later
  // one.
  if (written && std::fflush(stdout) != 0) {
    written = false;
    error = errno;
  }
  ::funlockfile(stdout);
  // EBADF is let pass, so a process whose stdout is closed runs on without its warnings; other
  // failures are fatal.
  if (!written && error != EBADF) {
    TESSALY_FATAL("failed printing to stdout: %s", std::strerror(error));
  }
}

}  // namespace tessaly
