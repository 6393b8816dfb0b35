# Reads the floors of MH_FLOORS_FILE (cmake/floors.txt): MH_FLOOR_LEVEL_<folder> is
# the line of each listed folder, 0 for the lowest. Used by the build and by the
# include check (script mode) alike.
file(STRINGS "${MH_FLOORS_FILE}" _mh_floor_lines)
set(_mh_level 0)
foreach(_line IN LISTS _mh_floor_lines)
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "" OR _line MATCHES "^#")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" _folders "${_line}")
  foreach(_folder IN LISTS _folders)
    set(MH_FLOOR_LEVEL_${_folder} ${_mh_level})
  endforeach()
  math(EXPR _mh_level "${_mh_level} + 1")
endforeach()
unset(_mh_level)
unset(_mh_floor_lines)
