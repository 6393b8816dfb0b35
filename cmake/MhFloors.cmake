# The floors of cmake/floors.txt, enforced at link level.
#
# Every folder listed there that holds sources is a static library of its own, named after
# its path without the leading underscore (zelk/core -> zelk_core, _vazav/brush ->
# vazav_brush), and links only the libraries of the folders on lower lines. A static library
# alone never fails on a call into a floor above it (the program links every floor), so each
# floor also gets a link probe, built with the tree: an executable holding the whole floor and
# the floors below it, nothing else of ours. A body that a floor calls but only a higher floor
# or a sibling defines is then an undefined reference in that probe, named with its caller.

set(MH_FLOORS_FILE "${PROJECT_SOURCE_DIR}/cmake/floors.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${MH_FLOORS_FILE}")
include(MhFloorLevels)

# mh_floor_library(): the calling folder's floor library, holding every .cpp of the folder;
# its name is left in MH_FLOOR for the folder's own additions. It links MH_FLOOR_DEPS (the
# outside libraries its tree needs, set by the tree's CMakeLists.txt) and, once every folder
# is known, the floors below it (mh_link_floors).
function(mh_floor_library)
  file(RELATIVE_PATH _folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT DEFINED MH_FLOOR_LEVEL_${_folder})
    message(FATAL_ERROR "${_folder} is in no line of cmake/floors.txt")
  endif()
  string(REGEX REPLACE "^_" "" _name "${_folder}")
  string(REPLACE "/" "_" _name "${_name}")
  add_library(${_name} STATIC)
  mh_add_folder_sources(${_name})
  target_include_directories(${_name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${_name} PUBLIC ${MH_FLOOR_DEPS})
  set_target_properties(${_name} PROPERTIES AUTOMOC ON MH_FLOOR_FOLDER "${_folder}")
  mh_warnings(${_name})
  set_property(GLOBAL APPEND PROPERTY MH_FLOOR_TARGETS ${_name})
  set(MH_FLOOR ${_name} PARENT_SCOPE)
endfunction()

# mh_floor_targets(out prefix): the floor libraries whose folder starts with prefix.
function(mh_floor_targets out prefix)
  get_property(_all GLOBAL PROPERTY MH_FLOOR_TARGETS)
  set(_found)
  foreach(_t IN LISTS _all)
    get_target_property(_folder ${_t} MH_FLOOR_FOLDER)
    string(FIND "${_folder}" "${prefix}" _at)
    if(_at EQUAL 0)
      list(APPEND _found ${_t})
    endif()
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# mh_link_floors(): after every floor library exists, links each to the floors below it and
# adds its link probe to the default build.
function(mh_link_floors)
  get_property(_all GLOBAL PROPERTY MH_FLOOR_TARGETS)
  set(_probe_main "${CMAKE_BINARY_DIR}/floor_probe/main.cpp")
  file(CONFIGURE OUTPUT "${_probe_main}" CONTENT "int main() { return 0; }\n")
  add_custom_target(floor_probes ALL)
  foreach(_t IN LISTS _all)
    get_target_property(_folder ${_t} MH_FLOOR_FOLDER)
    set(_level ${MH_FLOOR_LEVEL_${_folder}})
    foreach(_below IN LISTS _all)
      get_target_property(_below_folder ${_below} MH_FLOOR_FOLDER)
      if(MH_FLOOR_LEVEL_${_below_folder} LESS _level)
        target_link_libraries(${_t} PUBLIC ${_below})
      endif()
    endforeach()
    add_executable(${_t}_floor_probe "${_probe_main}")
    target_link_libraries(${_t}_floor_probe PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${_t}>")
    add_dependencies(floor_probes ${_t}_floor_probe)
  endforeach()
endfunction()
