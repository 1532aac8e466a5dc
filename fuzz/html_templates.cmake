# The HTML export with header and footer templates from the input.
sorvane_add_fuzzer(html_templates
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/html_templates.cpp ${CMAKE_SOURCE_DIR}/editor/commands/html_export.cpp
    ${CMAKE_SOURCE_DIR}/editor/toc.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/html_templates)
