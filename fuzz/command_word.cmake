# The program word of a command line: the starter's splitting and quoting, and the program lookup.
sorvane_add_fuzzer(command_word
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_word.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/command_word)
