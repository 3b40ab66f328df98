// UT_WorkBuffer: a growable byte buffer, always NUL-terminated behind its length.
#pragma once

#include <string>

#include "SYS/SYS_Types.h"

class UT_WorkBuffer {
 public:
  // The bytes held; never null ("" when empty). Valid until the buffer next changes.
  const char* buffer() const noexcept { return myBytes.c_str(); }
  exint length() const noexcept { return static_cast<exint>(myBytes.size()); }
  bool isEmpty() const noexcept { return myBytes.empty(); }

  void clear() noexcept { myBytes.clear(); }
  // Makes room for `bytes` bytes in all without changing the contents.
  void reserve(exint bytes) { myBytes.reserve(static_cast<size_t>(bytes)); }
  void append(const char* data, exint size) { myBytes.append(data, static_cast<size_t>(size)); }
  void append(const char* text) { myBytes.append(text); }
  void append(char c) { myBytes.push_back(c); }
  // Replaces the contents with the NUL-terminated text.
  void strcpy(const char* text) { myBytes.assign(text); }
  std::string toStdString() const { return myBytes; }

 private:
  std::string myBytes;
};
