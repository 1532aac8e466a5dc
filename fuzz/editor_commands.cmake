sorvane_add_fuzzer(editor_commands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_commands.cpp ${CMAKE_SOURCE_DIR}/editor/commands/text_commands.cpp
    ${CMAKE_SOURCE_DIR}/editor/commands/html_export.cpp ${CMAKE_SOURCE_DIR}/editor/toc.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/editor_commands)
