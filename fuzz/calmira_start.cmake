# Calmira's start list and start-menu export (desktop entries, Exec values).
sorvane_add_fuzzer(calmira_start
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/calmira_start.cpp
    ${CMAKE_SOURCE_DIR}/programs/calmira/tools/start_list.cpp ${CMAKE_SOURCE_DIR}/programs/calmira/tools/start_menu.cpp
    ${CMAKE_SOURCE_DIR}/programs/quaymark/runlist.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/calmira_start)
