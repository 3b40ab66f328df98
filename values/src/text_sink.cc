/*
 * Hands text to a string buffer or a stdio stream, and turns integers into decimal text by
 * formatting into a stack buffer and passing the digits to the sink as one piece.
 */
#include "tessaly/values/text_sink.h"

#include <charconv>

namespace tessaly {

void fatal_index_out_of_bounds(const char* file, int line, std::size_t len, std::size_t index) {
  fatal_at(file, line, "index out of bounds: the len is %zu but the index is %zu", len, index);
}

bool StringSink::write(std::string_view text) {
  buffer_.append(text.data(), text.size());
  return true;
}

bool StdioSink::write(std::string_view text) {
  // An empty write succeeds without touching the stream, even one whose writes fail.
  if (text.empty()) {
    return true;
  }
  return std::fwrite(text.data(), 1, text.size(), stream_) == text.size();
}

bool write_decimal(TextSink& sink, std::uint64_t value) {
  // Just fits the longest value, 18446744073709551615, which has 20 digits.
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return sink.write(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

bool write_decimal(TextSink& sink, std::int64_t value) {
  char digits[21];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return sink.write(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

}  // namespace tessaly
