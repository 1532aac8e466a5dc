sorvane_add_fuzzer(foliant_pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/foliant_pages.cpp
    ${CMAKE_SOURCE_DIR}/programs/launcher-parts/foliant/fol_rules.cpp ${CMAKE_SOURCE_DIR}/editor/toc.cpp
    ${CMAKE_SOURCE_DIR}/programs/launcher-parts/common/play_lists.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/foliant)
