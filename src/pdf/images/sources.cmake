list(APPEND KEL_PDF_IMAGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_image_creator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_jpeg_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_bitmap_image.cpp
)
