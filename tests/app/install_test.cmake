# Installs the build into a private prefix and checks what lands there: the program, its icons,
# and a desktop entry and an autostart entry that both start the installed program.
# Run with -DBUILD=<build folder> -DPREFIX=<empty folder to install into>.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

function(expect_file path)
  if(NOT EXISTS "${PREFIX}/${path}" OR IS_DIRECTORY "${PREFIX}/${path}")
    message(SEND_ERROR "missing after install: ${path}")
  endif()
endfunction()

expect_file(bin/kelpictavo)
execute_process(COMMAND test -x "${PREFIX}/bin/kelpictavo" RESULT_VARIABLE runnable)
if(NOT runnable EQUAL 0)
  message(SEND_ERROR "bin/kelpictavo is not executable")
endif()
foreach(size 16 22 24 32 48 64 128 256)
  expect_file(share/icons/hicolor/${size}x${size}/apps/kelpictavo.png)
endforeach()
expect_file(share/icons/hicolor/scalable/apps/kelpictavo.svg)

# expect_lines(ENTRY LINE...): the installed file ENTRY holds each LINE as a whole line.
function(expect_lines entry)
  expect_file(${entry})
  if(EXISTS "${PREFIX}/${entry}")
    file(READ "${PREFIX}/${entry}" text)
    set(text "\n${text}\n")
    foreach(want IN LISTS ARGN)
      string(FIND "${text}" "\n${want}\n" found)
      if(found EQUAL -1)
        message(SEND_ERROR "${entry} lacks the line ${want}")
      endif()
    endforeach()
  endif()
endfunction()

foreach(entry share/applications/kelpictavo.desktop etc/xdg/autostart/kelpictavo.desktop)
  expect_lines(${entry} "[Desktop Entry]" "Type=Application" "Exec=${PREFIX}/bin/kelpictavo" "Icon=kelpictavo")
endforeach()

# The application entry reaches every window without a tray: its actions run the command line.
file(READ "${PREFIX}/share/applications/kelpictavo.desktop" text)
set(text "\n${text}\n")
foreach(action settings viewer open-folder quit "capture region")
  string(REPLACE " " "-" group "${action}")
  foreach(want "[Desktop Action ${group}]" "Exec=${PREFIX}/bin/kelpictavo --${action}")
    string(FIND "${text}" "\n${want}\n" found)
    if(found EQUAL -1)
      message(SEND_ERROR "the application entry lacks the line ${want}")
    endif()
  endforeach()
endforeach()
string(FIND "${text}" "\nActions=capture-region;settings;viewer;open-folder;quit;\n" found)
if(found EQUAL -1)
  message(SEND_ERROR "the application entry does not list its actions")
endif()

# KWin gives its screenshots only to the executable an application entry names by full path: the
# resident's own entry names the installed resident, which must be there.
set(entry share/applications/kelpictavo-resident.desktop)
expect_lines(${entry} "NoDisplay=true" "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2")
if(EXISTS "${PREFIX}/${entry}")
  file(STRINGS "${PREFIX}/${entry}" exec REGEX "^Exec=")
  string(REPLACE "Exec=" "" resident "${exec}")
  execute_process(COMMAND test -x "${resident}" RESULT_VARIABLE runnable)
  if(NOT runnable EQUAL 0 OR NOT resident MATCHES "^${PREFIX}/.*/kelpictavo$")
    message(SEND_ERROR "${entry} names ${resident}, which is not the installed resident")
  endif()
endif()
