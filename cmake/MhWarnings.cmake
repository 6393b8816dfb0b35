# Warnings for our own targets: mh_warnings(target)
# -Wno-psabi: the vector kernels pass wide registers only between functions forced
# inline into one entry per instruction level, so the note that the calling
# convention of such types depends on the instruction set never applies.
function(mh_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-psabi)
endfunction()
