# Project-wide options and the helpers every component uses to declare its targets.
option(TESSALY_BUILD_TESTS "Build the test suites" ON)
option(TESSALY_BUILD_BENCHMARKS "Build the benchmark programs" ON)
# The host kit's strict-type mode: GA_Offset and GA_Index become distinct classes, converting to
# and from numbers as the kit's do (hdk/include/GA/GA_Types.h), so that an offset used as an index
# does not compile.
option(TESSALY_HDK_STRICT_TYPES "Build the host stand-in's headers with strict offset and index types" OFF)
# The plain C++17 forms of what platform/ takes from the compiler (bit operations, checked
# arithmetic) and the plain paths beside the SIMD ones, as a compiler without them would build,
# so that the tests run them (platform/CMakeLists.txt defines TESSALY_PORTABLE for every user).
option(TESSALY_PORTABLE "Build the plain C++17 forms instead of the compiler's builtins and SIMD paths" OFF)

# Source paths in diagnostics (fatal messages name their file) are relative to the source tree.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

# The mesh library and the host stand-in end up inside a shared plug-in library.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# What every test program carries, so that it runs the same by hand as under CTest: the
# sanitizer settings of the suite (compiled in, see the source) and the source tree's path, where
# the tests find their data files unless TESSALY_SOURCE_DIR names another
# (tessaly/test_defaults/source_dir.h).
if(TESSALY_BUILD_TESTS)
  add_library(tessaly_test_defaults OBJECT ${CMAKE_SOURCE_DIR}/tools/test_defaults/test_defaults.cc)
  tessaly_set_warnings(tessaly_test_defaults)
  target_compile_definitions(tessaly_test_defaults
                             INTERFACE TESSALY_DEFAULT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_include_directories(tessaly_test_defaults
                             INTERFACE ${CMAKE_SOURCE_DIR}/tools/test_defaults/include)
endif()

# tessaly_test(NAME name SOURCES ... LIBS ...): one GoogleTest executable registered with CTest.
function(tessaly_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT TESSALY_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  tessaly_set_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tessaly_test_defaults GTest::gmock
                        GTest::gtest_main)
  # Each test carries its executable's name as a label, so that a build of some targets can run
  # just their tests (ctest -L).
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${T_NAME})
endfunction()
