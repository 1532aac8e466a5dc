sorvane_add_fuzzer(toc_build
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/toc_build.cpp ${CMAKE_SOURCE_DIR}/editor/toc.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/toc)
