# Bellshift's name rules: the title and author lines of a downloaded text.
sorvane_add_fuzzer(bellshift_names
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bellshift_names.cpp ${CMAKE_SOURCE_DIR}/programs/bellmoor/shift_core.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/bellshift_names)
