# One compile check (hdk/CMakeLists.txt): runs the compile given after "--" and judges it.
#
#   cmake [-DEXPECTED=regex] -P compile_check.cmake -- COMPILER ARGUMENTS...
#
# Without EXPECTED the compile is a control: it must succeed without a diagnostic. With it the
# compile must fail, and its first error (the compile stops there, -Wfatal-errors) must match the
# regular expression: a check passes only on the error it is about, never on a compile that
# succeeds or one that fails for another reason first.
set(command "")
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(after_separator)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "compile_check.cmake: no compile command after --")
endif()

# The compilers' messages in plain ASCII quotes, whatever the locale of the test run.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${command}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX MATCH "[^\n]*error:[^\n]*" first_error "${output}")

if(NOT DEFINED EXPECTED OR EXPECTED STREQUAL "")
  if(NOT status EQUAL 0 OR output MATCHES "(error|warning):")
    message(FATAL_ERROR "the control must compile without a diagnostic; it gave:\n${output}")
  endif()
  message(STATUS "the control compiles")
elseif(status EQUAL 0)
  message(FATAL_ERROR "this must not compile (with an error matching: ${EXPECTED}), but it "
                      "compiles:\n${output}")
elseif(NOT first_error MATCHES "${EXPECTED}")
  message(FATAL_ERROR "the first error is not the one this check is about (${EXPECTED}):\n"
                      "${output}")
else()
  message(STATUS "refused as expected: ${first_error}")
endif()
