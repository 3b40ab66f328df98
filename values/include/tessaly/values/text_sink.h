// TextSink: where the text forms of values, locations and errors are written.
//
// A text form is written piece by piece; the sink may refuse any write (a full or closed
// stream), and the writer then stops and reports the refusal to its caller. Two sinks serve the
// system: a growing string (warning lines are assembled there and written out in one piece) and
// a stdio stream. No formatting option exists: every writer produces one fixed text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "tessaly/values/vec.h"

namespace tessaly {

class TextSink {
 public:
  virtual ~TextSink() = default;
  // Appends `text`; false when the sink refused it.
  virtual bool write(std::string_view text) = 0;
};

// A growing in-memory string. It never refuses; running out of memory is fatal.
class StringSink final : public TextSink {
 public:
  bool write(std::string_view text) override;
  std::string_view view() const noexcept { return {buffer_.data(), buffer_.size()}; }
  void clear() noexcept { buffer_.clear(); }

 private:
  Vec<char> buffer_;
};

// A stdio stream; a short write is a refusal (errno tells why).
class StdioSink final : public TextSink {
 public:
  explicit StdioSink(std::FILE* stream) noexcept : stream_(stream) {}
  bool write(std::string_view text) override;

 private:
  std::FILE* stream_;
};

// Unsigned decimal: digits only, no sign, no leading zeros (zero is "0").
bool write_decimal(TextSink& sink, std::uint64_t value);

// Signed decimal: "-" before a negative value, then its digits.
bool write_decimal(TextSink& sink, std::int64_t value);

}  // namespace tessaly
