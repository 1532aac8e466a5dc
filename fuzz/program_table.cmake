# The program table loader and the link classifier.
sorvane_add_fuzzer(program_table
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_table.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/program_table)
