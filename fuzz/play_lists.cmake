sorvane_add_fuzzer(play_list_read
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_list_read.cpp
    ${CMAKE_SOURCE_DIR}/programs/launcher-parts/common/play_lists.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/play_lists)
