# TESSALY_SANITIZE: a list of sanitizers ("address;undefined") applied to every target.
set(TESSALY_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address;undefined")

if(TESSALY_SANITIZE)
  list(JOIN TESSALY_SANITIZE "," _tessaly_san)
  add_compile_options(-fsanitize=${_tessaly_san} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${_tessaly_san})
endif()

# TESSALY_FUZZ: build the libFuzzer targets (clang only). Every target of the build then carries
# libFuzzer's coverage instrumentation, so that a fuzz target is guided through all the code it
# reaches, whichever component that code is in; the preset adds the sanitizers (TESSALY_SANITIZE)
# the same way.
option(TESSALY_FUZZ "Build the libFuzzer targets (requires clang)" OFF)
if(TESSALY_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TESSALY_FUZZ needs clang++")
endif()
if(TESSALY_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# tessaly_fuzzer(NAME name SOURCES ... LIBS ...): one libFuzzer program (with TESSALY_FUZZ only).
function(tessaly_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT TESSALY_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  tessaly_set_warnings(${F_NAME})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
endfunction()
