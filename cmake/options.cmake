# Project-wide options and the helpers every component uses to declare its targets.
option(TESSALY_BUILD_TESTS "Build the test suites" ON)
option(TESSALY_BUILD_BENCHMARKS "Build the benchmark programs" ON)
# The host kit's strict-type mode: GA_Offset and GA_Index become distinct classes with explicit
# construction (hdk/include/GA/GA_Types.h), so that an offset used as an index does not compile.
option(TESSALY_HDK_STRICT_TYPES "Build the host stand-in's headers with strict offset and index types" OFF)

# Source paths in diagnostics (fatal messages name their file) are relative to the source tree.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

# The mesh library and the host stand-in end up inside a shared plug-in library.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# tessaly_test(NAME name SOURCES ... LIBS ...): one GoogleTest executable registered with CTest.
function(tessaly_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT TESSALY_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  tessaly_set_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  # Each test carries its executable's name as a label, so that a build of some targets can run
  # just their tests (ctest -L).
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "TESSALY_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
                                  LABELS ${T_NAME})
endfunction()
