sorvane_add_fuzzer(cp932_roundtrip
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cp932_roundtrip.cpp
  LIBS platform_core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/cp932)
