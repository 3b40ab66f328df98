/*
 * Appends an MSH 4.1 file to one string, out_, as text or as binary numbers of the chosen width
 * and byte order. The number methods first call separate(), which spaces text tokens and sets
 * after_number_; line() reads that flag to put a line feed between numbers and the keyword after
 * them. Binary numbers then go through put(), the one place where bytes are reversed.
 */
#include "tessaly/msh_gen/msh_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tessaly {

const std::vector<MshEncoding>& all_msh_encodings() {
  // The last flag means the reverse of this machine's byte order, not a fixed endianness, so the
  // Swapped rows differ from the Binary rows on any host.
  static const std::vector<MshEncoding> encodings = {
      {"Text", {false, 8, false}},     {"Binary1", {true, 1, false}},
      {"Binary2", {true, 2, false}},   {"Binary4", {true, 4, false}},
      {"Binary8", {true, 8, false}},   {"Binary16", {true, 16, false}},
      {"Swapped1", {true, 1, true}},   {"Swapped2", {true, 2, true}},
      {"Swapped4", {true, 4, true}},   {"Swapped8", {true, 8, true}},
      {"Swapped16", {true, 16, true}},
  };
  return encodings;
}

MshWriter& MshWriter::header() {
  line("$MeshFormat");
  raw("4.1 ");
  raw(format_.binary ? "1 " : "0 ");
  raw(std::to_string(format_.data_size));
  raw("\n");
  // The integer 1 lets a reader detect the byte order: four bytes read the wrong way round give
  // 16777216.
  if (format_.binary) {
    int32(1);
  }
  return line("$EndMeshFormat");
}

MshWriter& MshWriter::line(std::string_view text) {
  if (after_number_) {
    out_ += '\n';
  }
  out_ += text;
  out_ += '\n';
  after_number_ = false;
  return *this;
}

void MshWriter::separate() {
  // A text line must not start with a space, and in binary an extra byte would shift all data
  // after it.
  if (!format_.binary && !out_.empty() && out_.back() != '\n') {
    out_ += ' ';
  }
  after_number_ = true;
}

void MshWriter::put(const void* bytes, std::size_t size) {
  const auto* p = static_cast<const char*>(bytes);
  const std::size_t at = out_.size();
  out_.append(p, size);
  if (format_.swap) {
    std::reverse(out_.begin() + static_cast<std::ptrdiff_t>(at), out_.end());
  }
}

MshWriter& MshWriter::size(std::uint64_t value) {
  return wide_size(value, 0);
}

// Leading zeros exist in text only: 42 with 5 digits gives 00042, and a longer number is written
// whole. Binary ignores the digit count.
MshWriter& MshWriter::padded_size(std::uint64_t value, unsigned digits) {
  if (format_.binary) {
    return size(value);
  }
  separate();
  char text[24];
  const std::size_t length =
      static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);
  if (digits > length) {
    out_.append(digits - length, '0');
  }
  out_.append(text, length);
  return *this;
}

MshWriter& MshWriter::wide_size(std::uint64_t low, std::uint64_t high) {
  separate();
  if (!format_.binary) {
    char text[24];
    out_.append(text, std::to_chars(text, text + sizeof text, low).ptr);
    return *this;
  }
  // Build the value in this machine's order, then let put() reverse it for a swapped file.
  char bytes[16] = {};
  const bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
  const unsigned width = format_.data_size;
  if (width == 16) {
    std::memcpy(bytes + (little ? 0 : 8), &low, 8);
    std::memcpy(bytes + (little ? 8 : 0), &high, 8);
  } else {
    // Keeps the low-order bytes, which a big-endian machine stores last. At width 1, 300 becomes
    // 44, so callers must pass values that fit.
    char all[8];
    std::memcpy(all, &low, 8);
    std::memcpy(bytes, little ? all : all + 8 - width, width);
  }
  put(bytes, width);
  return *this;
}

MshWriter& MshWriter::int32(std::int32_t value) {
  separate();
  if (format_.binary) {
    put(&value, 4);
  } else {
    char text[16];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
  }
  return *this;
}

MshWriter& MshWriter::real(double value) {
  separate();
  if (format_.binary) {
    put(&value, 8);
  } else {
    // Without a precision, to_chars gives the shortest text that parses back to the same double.
    char text[32];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
  }
  return *this;
}

MshWriter& MshWriter::newline() {
  if (!format_.binary && !out_.empty() && out_.back() != '\n') {
    out_ += '\n';
  }
  return *this;
}

MshWriter& MshWriter::raw(std::string_view bytes) {
  out_ += bytes;
  return *this;
}

}  // namespace tessaly
