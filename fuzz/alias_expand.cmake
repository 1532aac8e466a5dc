# Alias expansion with an alias file from the input.
sorvane_add_fuzzer(alias_expand
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/alias_expand.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/alias_expand)
