# Warnings for our own targets: mh_warnings(target)
function(mh_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
