# Desktop tests of the image viewer inside the real program (included by CMakeLists.txt beside this file).
if(NOT TARGET kelpictavo)
  return()
endif()

# Another program's window that takes dropped files and logs what it received.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
add_executable(kel_viewer_drop_target ${CMAKE_CURRENT_LIST_DIR}/viewer_drop_target.cpp)
kel_warnings(kel_viewer_drop_target)
target_link_libraries(kel_viewer_drop_target PRIVATE Qt6::Widgets)

kel_desktop_test(desktop_viewer ${CMAKE_CURRENT_LIST_DIR}/viewer_desktop_test.sh TIMEOUT 180)
set_property(TEST desktop_viewer APPEND PROPERTY ENVIRONMENT "KEL_VIEWER_DROP_TARGET=$<TARGET_FILE:kel_viewer_drop_target>")
