# AddressSanitizer and UndefinedBehaviorSanitizer for every target of the tree,
# halting on the first report.
if(MH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
