list(APPEND KEL_CORE_PDFPAGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/pdf_image_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/atomic_pdf_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_page_composer.cpp
)
