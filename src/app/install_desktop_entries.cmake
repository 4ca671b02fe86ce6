# Runs at install time (see CMakeLists.txt): writes the desktop and autostart entries for the
# prefix being installed to.
set(program "${CMAKE_INSTALL_PREFIX}/${KEL_BINDIR}/kelpictavo")
if(IS_ABSOLUTE "${KEL_BINDIR}")
  set(program "${KEL_BINDIR}/kelpictavo")
endif()
set(resident "${CMAKE_INSTALL_PREFIX}/${KEL_RESIDENT_DIR}/kelpictavo")
if(IS_ABSOLUTE "${KEL_RESIDENT_DIR}")
  set(resident "${KEL_RESIDENT_DIR}/kelpictavo")
endif()

# Autostart: the user's own folder for a per-user prefix, the system folder for /usr and /usr/local.
if(DEFINED ENV{HOME} AND CMAKE_INSTALL_PREFIX STREQUAL "$ENV{HOME}/.local")
  if(DEFINED ENV{XDG_CONFIG_HOME} AND NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
    set(autostart "$ENV{XDG_CONFIG_HOME}/autostart")
  else()
    set(autostart "$ENV{HOME}/.config/autostart")
  endif()
elseif(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/?$")
  set(autostart "/etc/xdg/autostart")
else()
  set(autostart "${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart")
endif()

foreach(entry kelpictavo kelpictavo-autostart kelpictavo-resident)
  file(READ "${KEL_RESOURCES}/${entry}.desktop.in" text)
  string(REPLACE "@KEL_PROGRAM_PATH@" "${program}" text "${text}")
  string(REPLACE "@KEL_RESIDENT_PATH@" "${resident}" text "${text}")
  file(MAKE_DIRECTORY "${KEL_STAGING}/${entry}")
  file(WRITE "${KEL_STAGING}/${entry}/kelpictavo.desktop" "${text}")
endforeach()
file(INSTALL "${KEL_STAGING}/kelpictavo/kelpictavo.desktop"
     DESTINATION "${CMAKE_INSTALL_PREFIX}/${KEL_DATADIR}/applications")
# KWin hands its screenshots only to a program that an application entry names by full path.
file(INSTALL "${KEL_STAGING}/kelpictavo-resident/kelpictavo.desktop"
     DESTINATION "${CMAKE_INSTALL_PREFIX}/${KEL_DATADIR}/applications" RENAME kelpictavo-resident.desktop)
file(INSTALL "${KEL_STAGING}/kelpictavo-autostart/kelpictavo.desktop" DESTINATION "${autostart}")
