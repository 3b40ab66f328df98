# Warnings are errors on every target of the project, with g++ and clang++ alike; in the build
# against the real kit (TESSALY_HOUDINI) they stay warnings, as the kit's own headers are not
# ours to keep free of them.
function(tessaly_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(NOT TESSALY_HOUDINI)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
