# ccache speeds up rebuilds where it is installed; the build never needs it.
find_program(MH_CCACHE ccache)
if(MH_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${MH_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${MH_CCACHE})
endif()
