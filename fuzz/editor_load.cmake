# The editor control's file load (any bytes, lines of any length), edits and their undo. Builds the
# control from its sources with Qt's widgets, offscreen.
find_package(Qt6 REQUIRED COMPONENTS Gui Widgets)
# The control tells the user what it could not keep through the application's message boxes.
add_subdirectory(${CMAKE_SOURCE_DIR}/platform/app ${CMAKE_BINARY_DIR}/platform/app)
set_target_properties(platform_app_code PROPERTIES AUTOMOC ON)
sorvane_add_fuzzer(editor_load
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_load.cpp
    ${CMAKE_SOURCE_DIR}/platform/editctl/editor.cpp ${CMAKE_SOURCE_DIR}/platform/editctl/editor.h
    ${CMAKE_SOURCE_DIR}/platform/editctl/byte_text.cpp ${CMAKE_SOURCE_DIR}/platform/editctl/colouring.cpp
    ${CMAKE_SOURCE_DIR}/platform/editctl/file_drops.cpp ${CMAKE_SOURCE_DIR}/platform/editctl/search_matcher.cpp
  LIBS platform_app_code platform_fs Qt6::Widgets
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/editor_load)
set_target_properties(editor_load PROPERTIES AUTOMOC ON)
