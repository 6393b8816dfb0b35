# mh_add_folder_sources(target): adds every .cpp of the calling folder to target.
# Each folder lists its own sources, so work in two folders never touches one file.
function(mh_add_folder_sources target)
  file(GLOB _mh_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  target_sources(${target} PRIVATE ${_mh_sources})
endfunction()
