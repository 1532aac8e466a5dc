sorvane_add_fuzzer(rename_plan
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rename_plan.cpp ${CMAKE_SOURCE_DIR}/programs/tessaly/rename_plan.cpp
          ${CMAKE_SOURCE_DIR}/programs/tessaly/rename_core.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/rename)
