# Gives a library of src/platform an include root of its own, holding only a link named after
# the library's folder: its headers are found as "NAME/header.h", and those of its neighbours in
# src/platform are not found at all, so a layer cannot include another layer's headers.
function(kel_own_include_root target)
  get_filename_component(name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/include_root)
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
