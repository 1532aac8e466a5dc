# Picture loading by kind (libjpeg, Qt's image readers, QMovie), offscreen.
find_package(Qt6 REQUIRED COMPONENTS Gui)
find_package(JPEG REQUIRED)
sorvane_add_fuzzer(picture_load
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_load.cpp ${CMAKE_SOURCE_DIR}/platform/media/picture.cpp
    ${CMAKE_SOURCE_DIR}/platform/media/jpeg_decoder.cpp
  LIBS platform_fs Qt6::Gui JPEG::JPEG
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/picture_load)
