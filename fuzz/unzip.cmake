sorvane_add_fuzzer(unzip_extract
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/unzip_extract.cpp
  LIBS platform_net
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/unzip)
