// The host's table of file-name extensions it offers for geometry files. A geometry plug-in adds
// the extensions of its translators here when it registers them.
#pragma once

#include <string>
#include <vector>

class UT_ExtensionList {
 public:
  // 1 when the extension (compared byte for byte, as given, without a dot) is in the list,
  // 0 when it is not or `extension` is null.
  int findExtension(const char* extension) const noexcept;
  // Appends the extension unless the list holds it already (as findExtension compares), as the
  // kit does; a null pointer is ignored.
  void addExtension(const char* extension);

  // Stand-in only, for hosts and tests: the entries in the order they were added.
  int getExtensionCount() const noexcept { return static_cast<int>(myExtensions.size()); }
  const char* getExtension(int i) const { return myExtensions.at(static_cast<size_t>(i)).c_str(); }

 private:
  std::vector<std::string> myExtensions;
};

// The process's list of geometry extensions; it lives as long as the process and starts empty.
UT_ExtensionList* UTgetGeoExtensions();
