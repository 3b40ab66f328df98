// The host's error manager: it keeps what is added, for the host (here the command-line host
// and the tests) to show.

#include "UT/UT_ErrorManager.h"

UT_ErrorSeverity UT_ErrorManager::commonError(UT_CommonErrorCode, const char* msg) {
  return add(UT_ERROR_ABORT, msg);
}

UT_ErrorSeverity UT_ErrorManager::commonWarning(UT_CommonErrorCode, const char* msg) {
  return add(UT_ERROR_WARNING, msg);
}

UT_ErrorSeverity UT_ErrorManager::add(UT_ErrorSeverity severity, const char* msg) {
  myEntries.push_back(Entry{severity, msg ? msg : ""});
  return severity;
}

UT_ErrorManager* UTgetErrorManager() {
  static UT_ErrorManager* const manager = new UT_ErrorManager;
  return manager;
}
