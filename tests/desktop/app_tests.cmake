# Desktop tests of the resident program (included by CMakeLists.txt beside this file).
if(NOT TARGET kelpictavo)
  return()
endif()
kel_desktop_test(desktop_app_print ${CMAKE_CURRENT_LIST_DIR}/app_print_test.sh TIMEOUT 240)
kel_desktop_test(desktop_app_settings ${CMAKE_CURRENT_LIST_DIR}/app_settings_test.sh TIMEOUT 180)
kel_desktop_test(desktop_app_capture ${CMAKE_CURRENT_LIST_DIR}/app_capture_test.sh TIMEOUT 120)
kel_desktop_test(desktop_app_lifecycle ${CMAKE_CURRENT_LIST_DIR}/app_lifecycle_test.sh TIMEOUT 120)
kel_desktop_test(desktop_app_no_printer ${CMAKE_CURRENT_LIST_DIR}/app_no_printer_test.sh TIMEOUT 120)
