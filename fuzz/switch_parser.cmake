# The command-line switch parser and the number rule of switches.
sorvane_add_fuzzer(switch_parser
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/switch_parser.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/switch_parser)
