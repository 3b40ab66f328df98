/*
 * Implements string references, owning strings, an editable string and an array of strings. A
 * holder keeps its text in its own storage and points the inherited reference fields at it, so
 * each constructor and assignment must end by setting those fields again. Null and empty are kept
 * apart by the pointer, yet they compare equal because comparison looks at length and bytes.
 */
#include <cstring>

#include "UT/UT_String.h"
#include "UT/UT_StringArray.h"
#include "UT/UT_StringHolder.h"

UT_StringRef::UT_StringRef(const char* text) noexcept
    : myData(text), myLength(text ? static_cast<exint>(std::strlen(text)) : 0) {}

// memcmp is skipped for length 0, where either pointer may be null.
bool operator==(const UT_StringRef& a, const UT_StringRef& b) noexcept {
  return a.myLength == b.myLength &&
         (a.myLength == 0 || std::memcmp(a.myData, b.myData, static_cast<size_t>(a.myLength)) == 0);
}

// Orders by bytes, then by length: "ab" comes before "abc", and "b" after both.
bool operator<(const UT_StringRef& a, const UT_StringRef& b) noexcept {
  const exint common = a.myLength < b.myLength ? a.myLength : b.myLength;
  const int order = common == 0 ? 0 : std::memcmp(a.myData, b.myData, static_cast<size_t>(common));
  return order < 0 || (order == 0 && a.myLength < b.myLength);
}

UT_StringHolder::UT_StringHolder(const char* text) {
  if (text) {
    myStorage.assign(text);
  }
  adopt(text == nullptr);
}

UT_StringHolder::UT_StringHolder(const char* data, exint length) {
  if (data && length > 0) {
    myStorage.assign(data, static_cast<size_t>(length));
  }
  adopt(data == nullptr);
}

UT_StringHolder::UT_StringHolder(const std::string& text) : myStorage(text) {
  adopt(false);
}

UT_StringHolder::UT_StringHolder(const UT_StringRef& ref)
    : UT_StringHolder(ref.buffer(), ref.length()) {}

UT_StringHolder::UT_StringHolder(const UT_StringHolder& other)
    : UT_StringRef(), myStorage(other.myStorage) {
  adopt(other.myData == nullptr);
}

// The null test still works after the move because moving the storage leaves the other's myData
// alone. The source ends up null.
UT_StringHolder::UT_StringHolder(UT_StringHolder&& other) noexcept
    : myStorage(std::move(other.myStorage)) {
  adopt(other.myData == nullptr);
  other.myStorage.clear();
  other.adopt(true);
}

UT_StringHolder& UT_StringHolder::operator=(const UT_StringHolder& other) {
  if (this != &other) {
    myStorage = other.myStorage;
    adopt(other.myData == nullptr);
  }
  return *this;
}

UT_StringHolder& UT_StringHolder::operator=(UT_StringHolder&& other) noexcept {
  if (this != &other) {
    const bool is_null = other.myData == nullptr;
    myStorage = std::move(other.myStorage);
    adopt(is_null);
    other.myStorage.clear();
    other.adopt(true);
  }
  return *this;
}

// Must run after every change to myStorage, since a copied or moved string can keep its characters
// at another address.
void UT_StringHolder::adopt(bool is_null) noexcept {
  myData = is_null ? nullptr : myStorage.c_str();
  myLength = static_cast<exint>(myStorage.size());
}

UT_String::UT_String(const char* text) : myText(text ? text : ""), myIsNull(text == nullptr) {}

UT_String::UT_String(const std::string& text) : myText(text.c_str()), myIsNull(false) {}

// Returns the extension with its dot, as a pointer into myText: "x.tar.gz" gives ".gz". A dot
// before the last slash belongs to a directory, so "a.b/c" gives null.
const char* UT_String::fileExtension() const noexcept {
  if (myIsNull) {
    return nullptr;
  }
  const size_t slash = myText.rfind('/');
  const size_t dot = myText.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) {
    return nullptr;
  }
  return myText.c_str() + dot;
}

namespace {

bool is_name_char(unsigned char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Replaces each character that is not allowed, then puts an underscore before a leading digit:
// "3d-x" becomes "_3d_x". Returns whether anything changed.
bool UT_String::forceValidVariableName(const char* safechars) {
  bool changed = false;
  for (char& c : myText) {
    const unsigned char u = static_cast<unsigned char>(c);
    // strchr also finds the terminating zero, so a zero byte has to be ruled out first.
    const bool safe = safechars && u != 0 && std::strchr(safechars, c) != nullptr;
    if (!is_name_char(u) && !safe) {
      c = '_';
      changed = true;
    }
  }
  if (!myText.empty() && myText[0] >= '0' && myText[0] <= '9') {
    myText.insert(myText.begin(), '_');
    changed = true;
  }
  return changed;
}

exint UT_StringArray::append(const UT_StringHolder& text) {
  myStrings.push_back(text);
  return static_cast<exint>(myStrings.size()) - 1;
}

// Linear search for the first equal text; -1 if there is none.
exint UT_StringArray::find(const UT_StringRef& text) const noexcept {
  for (size_t i = 0; i < myStrings.size(); ++i) {
    if (myStrings[i] == text) {
      return static_cast<exint>(i);
    }
  }
  return -1;
}
