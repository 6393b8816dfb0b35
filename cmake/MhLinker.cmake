# lld links the large test programs and the floor probes in a fraction of the default
# linker's time; where it is missing the default linker serves.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld MH_HAVE_LLD)
if(MH_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
