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

foreach(entry share/applications/kelpictavo.desktop etc/xdg/autostart/kelpictavo.desktop)
  expect_file(${entry})
  if(EXISTS "${PREFIX}/${entry}")
    file(READ "${PREFIX}/${entry}" text)
    set(text "\n${text}\n")
    foreach(want "[Desktop Entry]" "Type=Application" "Exec=${PREFIX}/bin/kelpictavo" "Icon=kelpictavo")
      string(FIND "${text}" "\n${want}\n" found)
      if(found EQUAL -1)
        message(SEND_ERROR "${entry} lacks the line ${want}")
      endif()
    endforeach()
  endif()
endforeach()
