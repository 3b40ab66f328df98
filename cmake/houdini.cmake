# The build for the real host: with TESSALY_HOUDINI on, the plug-in is built against a Houdini
# installation's development kit through the kit's own CMake package instead of the stand-in in
# hdk/, and installed where the host looks for plug-ins. Only the plug-in and the libraries under
# it are built (the tests, benchmarks and command-line host need the stand-in). A normal
# configure never reads this file's package: the option is off by default.
#
#   HFS=/opt/hfs19.0 cmake --preset houdini && cmake --build --preset houdini
#   cmake --install build/houdini        # GEO_Tessaly into $HOUDINI_USER_PREF_DIR/dso
#
# The kit's package (CMAKE_PREFIX_PATH at $HFS/toolkit/cmake) provides the target Houdini and
# houdini_configure_target(), which give the plug-in the definitions the kit's headers need
# (SIZEOF_VOID_P, AMD64, LINUX, MAKING_DSO and the rest) and its name.
option(TESSALY_HOUDINI "Build the plug-in against a Houdini installation's kit (HFS) instead of the stand-in" OFF)

if(TESSALY_HOUDINI)
  # The tests and benchmarks are built against the stand-in only.
  set(TESSALY_BUILD_TESTS OFF CACHE BOOL "Build the test suites" FORCE)
  set(TESSALY_BUILD_BENCHMARKS OFF CACHE BOOL "Build the benchmark programs" FORCE)
  find_package(Houdini REQUIRED)
  # The stand-in's target name stands for the kit, so the components link it as they link the
  # stand-in.
  add_library(tessaly_hdk INTERFACE)
  target_link_libraries(tessaly_hdk INTERFACE Houdini)

  if(DEFINED ENV{HOUDINI_USER_PREF_DIR})
    set(_tessaly_dso_dir "$ENV{HOUDINI_USER_PREF_DIR}/dso")
  else()
    set(_tessaly_dso_dir "")
  endif()
  set(TESSALY_HOUDINI_DSO_DIR "${_tessaly_dso_dir}" CACHE PATH
      "Where the install step puts GEO_Tessaly (the host's user dso folder)")
  if(TESSALY_HOUDINI_DSO_DIR STREQUAL "")
    message(FATAL_ERROR "TESSALY_HOUDINI: set HOUDINI_USER_PREF_DIR (or TESSALY_HOUDINI_DSO_DIR)")
  endif()
endif()

# tessaly_configure_houdini_plugin(target): the kit's configuration of a plug-in library, and its
# install into the host's dso folder.
function(tessaly_configure_houdini_plugin target)
  houdini_configure_target(${target})
  install(TARGETS ${target} LIBRARY DESTINATION "${TESSALY_HOUDINI_DSO_DIR}")
endfunction()
