# The build for the real host: with TESSALY_HOUDINI on, the plug-in is built against a Houdini
# installation's development kit through the kit's own CMake package instead of the stand-in in
# hdk/, and installed where the host looks for plug-ins. Only the plug-in and the libraries under
# it are built (the tests, benchmarks and command-line host need the stand-in). A normal
# configure never reads this file's package: the option is off by default.
#
#   HFS=/opt/hfs19.0 cmake --preset houdini && cmake --build --preset houdini
#   cmake --install build/houdini        # GEO_Tessaly into $HOUDINI_USER_PREF_DIR/dso
#
# The kit's package ($HFS/toolkit/cmake/HoudiniConfig.cmake) provides the target Houdini, which
# carries the kit's headers, compile options (the C++ standard, the old std::string ABI, -fPIC)
# and definitions (SIZEOF_VOID_P, AMD64, LINUX, MAKING_DSO and the rest), and
# houdini_configure_target(), which names the plug-in and says where the build writes it. Only
# targets that link Houdini get its options, so every library linked into the plug-in is given
# them here too: a library built with the other std::string ABI links without complaint and
# corrupts memory at run time.
option(TESSALY_HOUDINI "Build the plug-in against a Houdini installation's kit (HFS) instead of the stand-in" OFF)

if(TESSALY_HOUDINI)
  # The tests and benchmarks are built against the stand-in only.
  set(TESSALY_BUILD_TESTS OFF CACHE BOOL "Build the test suites" FORCE)
  set(TESSALY_BUILD_BENCHMARKS OFF CACHE BOOL "Build the benchmark programs" FORCE)

  if("$ENV{HFS}" STREQUAL "")
    message(FATAL_ERROR "TESSALY_HOUDINI: HFS is not set. Set it to the Houdini 19.0 installation "
                        "whose development kit the plug-in is built against (the folder that "
                        "holds toolkit/cmake/HoudiniConfig.cmake).")
  endif()
  set(_tessaly_kit_package "$ENV{HFS}/toolkit/cmake")
  if(NOT EXISTS "${_tessaly_kit_package}/HoudiniConfig.cmake")
    message(FATAL_ERROR "TESSALY_HOUDINI: HFS ($ENV{HFS}) holds no Houdini development kit: "
                        "${_tessaly_kit_package}/HoudiniConfig.cmake does not exist. Set HFS to a "
                        "Houdini 19.0 installation that includes the kit.")
  endif()
  # The package of this HFS, not one found elsewhere.
  find_package(Houdini REQUIRED PATHS "${_tessaly_kit_package}" NO_DEFAULT_PATH)
  # The plug-in reports the compiler that built it (HoudiniCompilerVersion, major * 100 + minor),
  # and the host checks it against its own: 903. Another compiler's build is for checking only.
  if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 9.3
          AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 9.4))
    message(WARNING "TESSALY_HOUDINI: the compiler is ${CMAKE_CXX_COMPILER_ID} "
                    "${CMAKE_CXX_COMPILER_VERSION} (${CMAKE_CXX_COMPILER}). Houdini 19.0 on Linux "
                    "is built with GCC 9.3, so a plug-in for users must be built with it (for "
                    "example CXX=/opt/rh/devtoolset-9/root/usr/bin/g++ on a fresh build folder); "
                    "the host may refuse this build's plug-in as made by an incompatible compiler. "
                    "Use this build for checking only.")
  endif()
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
  # The build writes the plug-in into its own folder and the install step copies it from there:
  # the two must differ, or the install would replace the file with itself.
  get_filename_component(_tessaly_dso_real "${TESSALY_HOUDINI_DSO_DIR}" REALPATH)
  get_filename_component(_tessaly_out_real "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}" REALPATH)
  if(_tessaly_dso_real STREQUAL _tessaly_out_real)
    message(FATAL_ERROR "TESSALY_HOUDINI: the dso folder (${TESSALY_HOUDINI_DSO_DIR}) is the "
                        "build's own output folder; install into another one")
  endif()
endif()

# The project's libraries that `target` links, directly or through other libraries (imported
# ones, such as the kit's, are left out), into the variable `out`.
function(_tessaly_linked_libraries target out)
  set(found "")
  set(pending "${target}")
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # A link written in another folder carries that folder's tag ("name::@(...)").
      string(REGEX REPLACE "::@.*$" "" link "${link}")
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT TARGET "${link}" OR link IN_LIST found)
        continue()
      endif()
      get_target_property(imported ${link} IMPORTED)
      if(imported)
        continue()
      endif()
      list(APPEND found ${link})
      list(APPEND pending ${link})
    endforeach()
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Gives every library linked into `target` the kit's compile options and definitions (those of
# the target Houdini), whether or not it sees the kit's headers. Run once the whole tree is read,
# so that no link added later is missed.
function(_tessaly_give_kit_flags target)
  _tessaly_linked_libraries(${target} libraries)
  foreach(library IN LISTS libraries)
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      target_compile_options(${library}
                             PRIVATE $<TARGET_PROPERTY:Houdini,INTERFACE_COMPILE_OPTIONS>)
      target_compile_definitions(${library}
                                 PRIVATE $<TARGET_PROPERTY:Houdini,INTERFACE_COMPILE_DEFINITIONS>)
    elseif(NOT type STREQUAL "INTERFACE_LIBRARY")
      message(FATAL_ERROR "TESSALY_HOUDINI: ${target} links ${library}, a ${type}; only static "
                          "libraries are linked into the plug-in")
    endif()
  endforeach()
endfunction()

# tessaly_configure_houdini_plugin(target): the kit's configuration of a plug-in library (named
# as the host looks for it, written into the build's own folder, so that the kit runs no hython
# to find the user's folder), every library under it built with the kit's options, and the
# install into the host's dso folder.
function(tessaly_configure_houdini_plugin target)
  houdini_configure_target(${target} INSTDIR "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
  # (A deferred call's arguments are read when it runs: the target's name goes in as text.)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL
                            _tessaly_give_kit_flags [[${target}]])")
  install(TARGETS ${target} LIBRARY DESTINATION "${TESSALY_HOUDINI_DSO_DIR}")
endfunction()
