sorvane_add_fuzzer(desktop_entry
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_entry.cpp ${CMAKE_SOURCE_DIR}/programs/calmira/tools/start_menu.cpp
          ${CMAKE_SOURCE_DIR}/programs/calmira/tools/start_list.cpp
          ${CMAKE_SOURCE_DIR}/programs/quaymark/runlist.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/desktop_entry)
