# mh_test_program(target [WIDGETS]): what every test program of the tree shares.
# - Its own precompiled header (its flags differ from the libraries').
# - In the checked tree its own code is compiled at -O1: the test sources are most of
#   that tree's compile time, and -O2 costs them two thirds more than -O1 for a few
#   percent of their run time. The libraries they test keep the release optimisation,
#   and the release test tree runs the same tests at -O2.
# - It is linked as a fixed-address program: ctest starts it once a test, thousands of
#   times, and a position-independent one first has the loader relocate every pointer
#   of its data (millions in a checked tree), which costs each start more than most
#   tests take.
function(mh_test_program target)
  target_link_options(${target} PRIVATE -no-pie)
  if(MH_SANITIZE)
    target_compile_options(${target} PRIVATE -O1)
  endif()
  if(NOT MH_PCH)
    return()
  endif()
  set(_headers ${MH_PCH_STD} ${MH_PCH_TEST})
  if("WIDGETS" IN_LIST ARGN)
    list(APPEND _headers ${MH_PCH_QT_WIDGETS} <gmock/gmock.h> <QSignalSpy> <QTemporaryDir> <QTest>)
  endif()
  target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()

# Batches: with MH_UNITY a test program's sources are compiled eight to a unit, one unit
# a folder's run of files, so that the headers and templates they share are compiled
# once a unit instead of once a file. The units include their sources by the path from
# the top of the tree, so that units of two clones are the same text and share the
# compiler cache. A source with definitions or options of its own stays alone. The
# checked trees of scripts/test turn it on; a developer's tree keeps one file a unit,
# which also shows a file that compiles only after another's includes.
option(MH_UNITY "Compile the test programs' sources in batches" OFF)
set(MH_UNITY_BATCH 8 CACHE STRING "Sources of a test program compiled in one unit")

# mh_unity_batches(target): after every source of target has been added.
function(mh_unity_batches target)
  if(NOT MH_UNITY)
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  set(_dirs)
  foreach(_src IN LISTS _sources)
    if(NOT _src MATCHES "\\.cpp$" OR NOT IS_ABSOLUTE "${_src}")
      continue()
    endif()
    file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}" "${_src}")
    # The mains and the leak checker's list beside the programs' folders serve other
    # programs of the same folder too, which a unit would take them from.
    if(NOT _rel MATCHES "^tests/" OR _rel MATCHES "^tests/[^/]+$" OR _rel MATCHES "^tests/app/[^/]+$")
      continue()
    endif()
    get_source_file_property(_defs "${_src}" TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    get_source_file_property(_opts "${_src}" TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    if(_defs OR _opts)
      continue()
    endif()
    get_filename_component(_dir "${_rel}" DIRECTORY)
    string(MAKE_C_IDENTIFIER "${_dir}" _key)
    if(NOT _key IN_LIST _dirs)
      list(APPEND _dirs ${_key})
      set(_files_${_key})
    endif()
    list(APPEND _files_${_key} "${_rel}")
  endforeach()
  set(_units)
  foreach(_key IN LISTS _dirs)
    list(SORT _files_${_key})
    list(LENGTH _files_${_key} _count)
    if(_count LESS 2)
      continue()
    endif()
    set(_index 0)
    set(_unit 0)
    set(_content "")
    set(_members)
    foreach(_rel IN LISTS _files_${_key})
      string(APPEND _content "#include \"${_rel}\"\n")
      list(APPEND _members "${PROJECT_SOURCE_DIR}/${_rel}")
      math(EXPR _index "${_index} + 1")
      math(EXPR _left "${_count} - ${_index}")
      list(LENGTH _members _in_unit)
      if(_in_unit EQUAL MH_UNITY_BATCH OR _left EQUAL 0)
        set(_file "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}/${_key}_${_unit}.cpp")
        file(CONFIGURE OUTPUT "${_file}" CONTENT "${_content}")
        list(APPEND _units "${_file}")
        set_source_files_properties(${_members} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        math(EXPR _unit "${_unit} + 1")
        set(_content "")
        set(_members)
      endif()
    endforeach()
  endforeach()
  target_sources(${target} PRIVATE ${_units})
  # GCC takes a unit's included sources for headers, and warns of every test class whose
  # fixture is file-local as if the class could be defined in several programs' files.
  set_source_files_properties(${_units} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS
    "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
endfunction()
