sorvane_add_fuzzer(runlist_read
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/runlist_read.cpp ${CMAKE_SOURCE_DIR}/programs/quaymark/runlist.cpp
          ${CMAKE_SOURCE_DIR}/programs/quaymark/heading_tree.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/runlist)
