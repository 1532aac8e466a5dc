# Tessaly's text operations (text before, after or instead of every name; running numbers).
sorvane_add_fuzzer(text_operations
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_operations.cpp ${CMAKE_SOURCE_DIR}/programs/tessaly/rename_core.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/text_operations)
