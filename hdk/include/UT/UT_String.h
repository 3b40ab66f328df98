// UT_String: an editable host string with the file-name and variable-name helpers the host's
// callers use. It always owns a copy of its text (so there is nothing to harden) and may be
// null.
#pragma once

#include <string>

#include "SYS/SYS_Types.h"

class UT_String {
 public:
  UT_String() = default;
  // Copies the NUL-terminated text; a null pointer gives the null string.
  UT_String(const char* text);  // NOLINT: implicit, as the host's
  // Copies the text up to its first NUL, as the host's does.
  explicit UT_String(const std::string& text);

  // The text, or null for the null string.
  const char* c_str() const noexcept { return myIsNull ? nullptr : myText.c_str(); }
  const char* buffer() const noexcept { return c_str(); }
  operator const char*() const noexcept { return c_str(); }  // NOLINT: as the host's
  int length() const noexcept { return static_cast<int>(myText.size()); }
  // True when the text is not empty.
  bool isstring() const noexcept { return !myText.empty(); }
  std::string toStdString() const { return myText; }
  // Copies are always owned; kept for callers written against the host's shallow strings.
  void harden() noexcept {}

  // The extension: from the last dot to the end, the dot included (".msh" for "dir/a.b.msh",
  // "." for "name.", and ".msh" for a file named ".msh"). Null when there is no dot, or a '/'
  // follows the last one ("dir.d/mesh"), or the string is null. The pointer stays valid until
  // the string is changed.
  const char* fileExtension() const noexcept;

  // Makes the text a valid variable name: every byte that is not an ASCII letter, digit or
  // underscore, nor one of `safechars`, becomes '_', and a text that starts with a digit gets
  // a leading '_'. The null and the empty string stay as they are. Returns true when anything
  // changed.
  bool forceValidVariableName(const char* safechars = nullptr);

 private:
  std::string myText;
  bool myIsNull = true;
};
