sorvane_add_fuzzer(timer_parse
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/timer_parse.cpp ${CMAKE_SOURCE_DIR}/programs/calmira/timer_table.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/timer)
