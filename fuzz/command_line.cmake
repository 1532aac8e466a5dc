# Command lines from documents and lists: splitting, quoting and the joined program word.
sorvane_add_fuzzer(command_line_split SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_line_split.cpp
                   LIBS platform_process CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/command_line)
