# AddressSanitizer and UndefinedBehaviorSanitizer for every target of the tree,
# halting on the first report. Out-of-range float-to-integer conversions are not part
# of "undefined" but are where a hostile coordinate or size in a file ends up.
# Line tables (-g1) are all a report's stack needs, inlined frames included; full
# debug info would make these trees several times larger, slower to link and to
# hold on a build machine. The last -g wins, so this overrides RelWithDebInfo's.
# The fuzz tree needs no lines at all in its libraries: a fuzzer's report names the
# functions, and the crashing input replays in the checked test tree.
option(MH_FUZZ "Instrument the tree for the libFuzzer targets (clang)" OFF)
if(MH_FUZZ)
  set(_mh_sanitize_debug -g0)
else()
  set(_mh_sanitize_debug -g1)
endif()
if(MH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer ${_mh_sanitize_debug})
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # The JPEG library that Qt's image plugin opens at run time carries thread-local
  # data. Opened late, that data lives in a dynamic TLS block, whose bounds the leak
  # checker's exit scan sometimes reads as garbage and then crashes on, after every
  # test has passed. Linked from the start, the block is part of the static TLS.
  find_library(MH_JPEG_RUNTIME NAMES libjpeg.so.62 jpeg)
  if(MH_JPEG_RUNTIME)
    add_link_options("LINKER:--push-state,--no-as-needed" "${MH_JPEG_RUNTIME}" "LINKER:--pop-state")
  endif()
endif()

# Coverage feedback for the fuzz targets (clang only): every target of the tree is
# instrumented, so the fuzzer sees into the readers, not only into its own file.
if(MH_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MH_FUZZ needs clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# ThreadSanitizer for the brush input thread's own test program (a tree of its own:
# it cannot be combined with AddressSanitizer).
option(MH_TSAN "Build with ThreadSanitizer" OFF)
if(MH_TSAN)
  if(MH_SANITIZE)
    message(FATAL_ERROR "MH_TSAN and MH_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=thread)
endif()

