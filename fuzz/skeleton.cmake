sorvane_add_fuzzer(skeleton_expand
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/skeleton_expand.cpp ${CMAKE_SOURCE_DIR}/programs/calforge/skeleton.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/skeleton)
