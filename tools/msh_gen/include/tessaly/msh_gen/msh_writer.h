// MshWriter: writes the numbers and lines of an MSH 4.1 file in one of its encodings, so that
// one description of a file gives its text and its binary twins (either byte order, any data
// size). The generator writes whole meshes with it; the reader's tests write small files.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

struct MshFormat {
  bool binary = false;
  unsigned data_size = 8;  // byte width of binary size values: 1, 2, 4, 8 or 16
  bool swap = false;       // binary numbers in the byte order that is not this machine's
};

// An encoding with a name for tables of cases: "Text", "BinaryN" and "SwappedN" (N the data size).
struct MshEncoding {
  const char* name;
  MshFormat format;
};

// Its name, which is how tables of cases show it.
inline std::ostream& operator<<(std::ostream& out, const MshEncoding& encoding) {
  return out << encoding.name;
}

// Every encoding the writer writes: text, then binary of each data size in this machine's byte
// order, then the same in the other order.
const std::vector<MshEncoding>& all_msh_encodings();

class MshWriter {
 public:
  explicit MshWriter(MshFormat format) : format_(format) {}

  const MshFormat& format() const { return format_; }

  // The "$MeshFormat" section of the format (the version line, and in binary files the int 1).
  MshWriter& header();
  // A line of text in every encoding (section names, the text headers of data sections). It
  // starts on a new line.
  MshWriter& line(std::string_view text);
  // A size value; in binary files of a width below 8 bytes only its low bytes are written.
  MshWriter& size(std::uint64_t value);
  // The same, written in text files with at least `digits` digits (leading zeros, which the
  // format allows and some writers give); as size() in binary files.
  MshWriter& padded_size(std::uint64_t value, unsigned digits);
  // A 16-byte size value with a non-zero high half (binary files of data size 16 only).
  MshWriter& wide_size(std::uint64_t low, std::uint64_t high);
  MshWriter& int32(std::int32_t value);
  MshWriter& real(double value);
  // A line break between numbers in text files; nothing in binary files.
  MshWriter& newline();
  // Bytes written as they are.
  MshWriter& raw(std::string_view bytes);

  const std::string& bytes() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void separate();
  void put(const void* bytes, std::size_t size);

  MshFormat format_;
  std::string out_;
  bool after_number_ = false;
};

}  // namespace tessaly
