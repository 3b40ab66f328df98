// The host's error codes and severities: what a message on the error manager is and how bad.
#pragma once

// How bad a message is, from nothing to a fatal error; the host orders them this way.
enum UT_ErrorSeverity {
  UT_ERROR_NONE = 0,
  UT_ERROR_MESSAGE,
  UT_ERROR_PROMPT,
  UT_ERROR_WARNING,
  UT_ERROR_ABORT,
  UT_ERROR_FATAL
};

// The host's common messages. UT_ERROR_JUST_STRING shows the given text as it is; the host has
// many more codes, of which the stand-in keeps only those the system uses.
enum UT_CommonErrorCode { UT_ERROR_JUST_STRING };
