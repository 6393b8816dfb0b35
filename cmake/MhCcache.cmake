# ccache speeds up rebuilds where it is installed; the build never needs it. Sources
# that use a precompiled header are cached only when ccache is told to take the
# header's macros and time stamps as they are.
find_program(MH_CCACHE ccache)
if(MH_CCACHE)
  set(_mh_launcher env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
                   ${MH_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_mh_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_mh_launcher})
endif()
