# A test package that behaves like the CMake package of Houdini 19.0's development kit, for CI's
# build of the `houdini` preset (tools/ci.d/kit_package.sh). It is staged as an installation:
#
#   $HFS/toolkit/cmake/HoudiniConfig.cmake   this file
#   $HFS/toolkit/include/                    the stand-in's headers (hdk/include)
#   $HFS/dsolib/libtessaly_hdk.so            the stand-in host library, built with the old ABI
#
# and there is no $HFS/bin/hython. As the kit's package, it defines the INTERFACE target Houdini
# with the kit's Linux compile options and definitions and its headers (as system headers), the
# libraries as imported targets with the names of the kit's Linux package (Houdini::HoudiniUT,
# Houdini::HoudiniGEO, ...; Houdini::GA and the like are only in its Windows package), and
# houdini_configure_target(). As there, VERSION is the full build number and UT_ASSERT_LEVEL
# depends on the configuration.
get_filename_component(_houdini_hfs "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(Houdini_VERSION 19.0.383)

if(NOT TARGET Houdini)
  # The stand-in is one library where the kit has several; each of the kit's names leads to it.
  add_library(Houdini::HoudiniStandIn SHARED IMPORTED)
  set_target_properties(Houdini::HoudiniStandIn PROPERTIES
    IMPORTED_LOCATION "${_houdini_hfs}/dsolib/libtessaly_hdk.so"
    IMPORTED_SONAME libtessaly_hdk.so)
  set(_houdini_libs HoudiniUT HoudiniGEO HoudiniPRM HoudiniOP1 HoudiniOP2 HoudiniOP3 HoudiniOPZ
      HoudiniSIM HoudiniUI)
  foreach(_houdini_lib IN LISTS _houdini_libs)
    add_library(Houdini::${_houdini_lib} INTERFACE IMPORTED)
    set_target_properties(Houdini::${_houdini_lib} PROPERTIES
      INTERFACE_LINK_LIBRARIES Houdini::HoudiniStandIn)
  endforeach()

  add_library(Houdini INTERFACE)
  target_include_directories(Houdini SYSTEM INTERFACE "${_houdini_hfs}/toolkit/include")
  target_compile_options(Houdini INTERFACE
    -fPIC -std=c++17 -D_GLIBCXX_USE_CXX11_ABI=0
    -Wall -W -Wno-parentheses -Wno-sign-compare -Wno-reorder -Wno-uninitialized -Wunused
    -Wno-unused-parameter -Wno-unused-local-typedefs -fno-strict-aliasing)
  target_compile_definitions(Houdini INTERFACE
    VERSION="${Houdini_VERSION}" AMD64 SIZEOF_VOID_P=8 LINUX SESI_LITTLE_ENDIAN _GNU_SOURCE
    ENABLE_THREADS USE_PTHREADS _REENTRANT _FILE_OFFSET_BITS=64 MAKING_DSO
    $<$<CONFIG:Release>:UT_ASSERT_LEVEL=0> $<$<CONFIG:RelWithDebInfo>:UT_ASSERT_LEVEL=1>
    $<$<CONFIG:Debug>:UT_ASSERT_LEVEL=2>)
  list(TRANSFORM _houdini_libs PREPEND Houdini:: OUTPUT_VARIABLE _houdini_targets)
  target_link_libraries(Houdini INTERFACE ${_houdini_targets})
endif()

# houdini_configure_target(target [INSTDIR dir] [LIB_PREFIX prefix]): the library's prefix (none
# by default) and its output folders. Without INSTDIR the folder is the user's Houdini folder's
# dso/, which hython is asked for; where hython cannot run (as here, where there is none), that
# stops the configure.
function(houdini_configure_target target)
  cmake_parse_arguments(PARSE_ARGV 1 _houdini "" "INSTDIR;LIB_PREFIX" "")
  if(NOT _houdini_INSTDIR)
    execute_process(
      COMMAND "${_houdini_hfs}/bin/hython" -c
              "import hou; print(hou.homeHoudiniDirectory(), end='')"
      RESULT_VARIABLE _houdini_result OUTPUT_VARIABLE _houdini_home ERROR_QUIET)
    if(NOT _houdini_result EQUAL 0 OR _houdini_home STREQUAL "")
      message(FATAL_ERROR "houdini_configure_target: ${_houdini_hfs}/bin/hython could not be "
                          "run to find the Houdini user folder; give INSTDIR")
    endif()
    set(_houdini_INSTDIR "${_houdini_home}/dso")
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX "${_houdini_LIB_PREFIX}"
    LIBRARY_OUTPUT_DIRECTORY "${_houdini_INSTDIR}"
    RUNTIME_OUTPUT_DIRECTORY "${_houdini_INSTDIR}"
    ARCHIVE_OUTPUT_DIRECTORY "${_houdini_INSTDIR}")
endfunction()
