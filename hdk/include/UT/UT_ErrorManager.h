// The host's error manager: where an operation (a geometry load among them) leaves the errors
// and warnings that the host shows beside it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "UT/UT_Error.h"

class UT_ErrorManager {
 public:
  // Adds an error (severity UT_ERROR_ABORT) of the common kind `what`; for UT_ERROR_JUST_STRING
  // its text is `msg` as it is (empty for null). Returns the severity added (what the kit
  // returns is not documented here; the plug-in does not read it).
  UT_ErrorSeverity commonError(UT_CommonErrorCode what, const char* msg = 0);
  // The same for a warning (severity UT_ERROR_WARNING).
  UT_ErrorSeverity commonWarning(UT_CommonErrorCode what, const char* msg = 0);

  // Stand-in only, for hosts and tests: what was added since the last clearing, in the order
  // it was added, and the clearing itself.
  int getStandInEntryCount() const noexcept { return static_cast<int>(myEntries.size()); }
  UT_ErrorSeverity getStandInSeverity(int i) const { return myEntries.at(index(i)).severity; }
  const char* getStandInMessage(int i) const { return myEntries.at(index(i)).message.c_str(); }
  void clearStandInEntries() noexcept { myEntries.clear(); }

 private:
  struct Entry {
    UT_ErrorSeverity severity;
    std::string message;
  };

  static std::size_t index(int i) { return static_cast<std::size_t>(i); }
  UT_ErrorSeverity add(UT_ErrorSeverity severity, const char* msg);

  std::vector<Entry> myEntries;
};

// The error manager of the current operation. The stand-in has one for the whole process,
// made on first use and never destroyed; it starts empty.
UT_ErrorManager* UTgetErrorManager();
