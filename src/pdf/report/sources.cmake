list(APPEND KEL_PDF_REPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/pr_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pr_canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pr_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pr_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pr_item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pr_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pr_jpeg_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_file_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/p_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/f_pdf.cpp
)
