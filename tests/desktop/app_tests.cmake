# Desktop tests of the resident program (included by CMakeLists.txt beside this file).
if(NOT TARGET kelpictavo)
  return()
endif()
kel_desktop_test(desktop_app_print ${CMAKE_CURRENT_LIST_DIR}/app_print_test.sh TIMEOUT 240)
kel_desktop_test(desktop_app_settings ${CMAKE_CURRENT_LIST_DIR}/app_settings_test.sh TIMEOUT 180)
kel_desktop_test(desktop_app_capture ${CMAKE_CURRENT_LIST_DIR}/app_capture_test.sh TIMEOUT 120)
kel_desktop_test(desktop_app_lifecycle ${CMAKE_CURRENT_LIST_DIR}/app_lifecycle_test.sh TIMEOUT 120)
kel_desktop_test(desktop_app_no_printer ${CMAKE_CURRENT_LIST_DIR}/app_no_printer_test.sh TIMEOUT 120)
kel_desktop_test(desktop_command_line ${CMAKE_CURRENT_LIST_DIR}/command_line_test.sh ARGS held TIMEOUT 180)
kel_desktop_test(desktop_command_line_stock_openbox ${CMAKE_CURRENT_LIST_DIR}/command_line_test.sh ARGS stock TIMEOUT 180)
kel_desktop_test(desktop_app_error_storm ${CMAKE_CURRENT_LIST_DIR}/app_error_storm_test.sh TIMEOUT 120)
kel_desktop_test(desktop_command_reach ${CMAKE_CURRENT_LIST_DIR}/command_reach_test.sh TIMEOUT 180)
kel_desktop_test(desktop_print_stall ${CMAKE_CURRENT_LIST_DIR}/print_stall_test.sh TIMEOUT 300)
# The README's run command through sudo, by a user of the test's own (needs root; skipped otherwise).
kel_desktop_test(desktop_setup_sudo ${CMAKE_CURRENT_LIST_DIR}/setup_sudo_test.sh TIMEOUT 300)
set_property(TEST desktop_setup_sudo APPEND PROPERTY ENVIRONMENT
             "KEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "KEL_BUILD_DIR=${PROJECT_BINARY_DIR}")
set_tests_properties(desktop_setup_sudo PROPERTIES SKIP_RETURN_CODE 77)
