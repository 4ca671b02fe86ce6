# Parts of the tree are built by separate hands at once; a folder without its CMakeLists.txt yet is skipped.
macro(kel_subdirectory dir)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
  endif()
endmacro()
