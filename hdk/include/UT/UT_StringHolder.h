// Host strings: UT_StringRef, a text that may be borrowed, and UT_StringHolder, one that owns a
// copy of its text.
//
// A reference made from a pointer borrows it: the text must outlive the reference. A holder
// always owns its bytes, so it may outlive whatever it was made from. Both keep a byte length
// and a terminating NUL; a string made from a null pointer is null (isstring() is false and
// c_str() gives the empty text).
#pragma once

#include <string>

#include "SYS/SYS_Types.h"

class UT_StringRef {
 public:
  UT_StringRef() noexcept = default;
  // Borrows the NUL-terminated text; a null pointer gives the null string.
  UT_StringRef(const char* text) noexcept;  // NOLINT: implicit, as the host's

  // The text, never null: a null string gives "".
  const char* c_str() const noexcept { return myData ? myData : ""; }
  // The text as stored: null for the null string.
  const char* buffer() const noexcept { return myData; }
  exint length() const noexcept { return myLength; }
  // True when the text is not empty.
  bool isstring() const noexcept { return myLength > 0; }
  bool isEmpty() const noexcept { return myLength == 0; }
  std::string toStdString() const { return std::string(c_str(), static_cast<size_t>(myLength)); }

  // Byte-wise comparisons; the null string equals the empty one.
  friend bool operator==(const UT_StringRef& a, const UT_StringRef& b) noexcept;
  friend bool operator!=(const UT_StringRef& a, const UT_StringRef& b) noexcept {
    return !(a == b);
  }
  friend bool operator<(const UT_StringRef& a, const UT_StringRef& b) noexcept;

 protected:
  const char* myData = nullptr;
  exint myLength = 0;
};

class UT_StringHolder : public UT_StringRef {
 public:
  UT_StringHolder() noexcept = default;
  // Copies the NUL-terminated text; a null pointer gives the null string.
  UT_StringHolder(const char* text);  // NOLINT: implicit, as the host's
  // Copies `length` bytes from `data` (which may hold NULs); a null `data` gives the null string.
  UT_StringHolder(const char* data, exint length);
  UT_StringHolder(const std::string& text);  // NOLINT: implicit, as the host's
  // Copies the referenced text.
  UT_StringHolder(const UT_StringRef& ref);  // NOLINT: implicit, as the host's
  UT_StringHolder(const UT_StringHolder& other);
  UT_StringHolder(UT_StringHolder&& other) noexcept;
  UT_StringHolder& operator=(const UT_StringHolder& other);
  UT_StringHolder& operator=(UT_StringHolder&& other) noexcept;
  ~UT_StringHolder() = default;

 private:
  void adopt(bool is_null) noexcept;

  std::string myStorage;
};
