# Unit tests of the X11 layer and the session plumbing: they need no display.
# Included by tests/desktop/CMakeLists.txt; include it from elsewhere to run it without the desktop tests.
include_guard(GLOBAL)
set(_kel_unit_dir ${CMAKE_CURRENT_LIST_DIR})
if(TARGET kel_session)
  kel_unit_test(kel_session_unit_tests
    SOURCES ${_kel_unit_dir}/instance_lock_test.cpp ${_kel_unit_dir}/termination_signals_test.cpp
    LIBS kel_session)
endif()
if(TARGET kel_x11)
  kel_unit_test(kel_x11_unit_tests
    SOURCES ${_kel_unit_dir}/x11_offline_test.cpp
    LIBS kel_x11)
endif()
