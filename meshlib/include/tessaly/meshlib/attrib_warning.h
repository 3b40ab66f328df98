// The warning line of a refused attribute.
//
// The add-attribute operations never report a refusal to their caller: they write one line to
// standard output and leave the mesh as it was. The line is
//   <prefix>"<name>" at <location>, with error: <error>\n
// with the name's bytes as given (neither quoted nor escaped; the error text quotes and escapes
// a name it carries) and the text forms of the location and the error.
//
// The line is assembled in memory first and then written with one fwrite and a flush while the
// stream lock of stdout is held, so that it never interleaves with other stdio output of the
// process and a failure is seen at once. A process without a standard output (its descriptor
// closed: EBADF) loses the line and goes on; any other failed write ends the process with
// "failed printing to stdout: " and the system's text for the error.
#pragma once

#include <string_view>

#include "tessaly/meshlib/attrib_error.h"
#include "tessaly/meshlib/attrib_location.h"
#include "tessaly/meshlib/bridge_error.h"

namespace tessaly {

// "Warning: failed to add attribute "..., for the numeric add operations.
void print_attrib_warning(std::string_view name, AttribLocation location, const AttribError& error);

// "Warning: failed to add string attribute "..., for the string add entries.
void print_string_attrib_warning(std::string_view name, AttribLocation location,
                                 const BridgeError& error);

// Writes `line` to stdout as described above: one write and a flush under the stream's lock;
// EBADF drops the line, any other failure is fatal.
void write_stdout_line(std::string_view line);

}  // namespace tessaly
