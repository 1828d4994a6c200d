# The source folders stand on each other in floors (see the README's layout):
# a file may include from its own folder and from floors below its own, never
# from its floor's other folders or from above. Run with -DSOURCE_DIR=<src>.
#
# `resources` is no floor: its headers (picture and control ids, the art's
# layout) are generated data every window names, and its resource scripts are
# linked into the programs on top.
set(floors
  "platform"
  "device"
  "sim"
  "skin|settings|backend"
  "buttons"
  "macros"
  "profiles"
  "dialogs|osd"
  "app|companion|hook")

set(level 0)
foreach(floor IN LISTS floors)
  string(REPLACE "|" ";" dirs "${floor}")
  foreach(dir IN LISTS dirs)
    set(floor_of_${dir} ${level})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

set(violations "")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" own "${source}")
  if(own STREQUAL "resources")
    continue()
  endif()
  if(NOT DEFINED floor_of_${own})
    string(APPEND violations "${source}: folder ${own} stands on no floor\n")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^#include \"[a-z_]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" other "${line}")
    if(other STREQUAL own OR other STREQUAL "resources")
      continue()
    endif()
    if(NOT DEFINED floor_of_${other})
      string(APPEND violations "${source}: ${line} names a folder on no floor\n")
    elseif(NOT floor_of_${other} LESS floor_of_${own})
      string(APPEND violations "${source}: ${line} (${own} on floor ${floor_of_${own}}, ${other} on ${floor_of_${other}})\n")
    endif()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "Includes against the floors:\n${violations}")
endif()
message(STATUS "every include stands on a lower floor")
