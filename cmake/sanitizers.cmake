# TESSALY_SANITIZE: a list of sanitizers ("address;undefined") applied to every target.
set(TESSALY_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address;undefined")

if(TESSALY_SANITIZE)
  list(JOIN TESSALY_SANITIZE "," _tessaly_san)
  add_compile_options(-fsanitize=${_tessaly_san} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${_tessaly_san})
endif()

# TESSALY_FUZZ: build the libFuzzer targets (clang only).
option(TESSALY_FUZZ "Build the libFuzzer targets (requires clang)" OFF)
if(TESSALY_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TESSALY_FUZZ needs clang++")
endif()
