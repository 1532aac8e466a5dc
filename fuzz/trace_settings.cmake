# The trace and log object's settings read from the program's ini file.
sorvane_add_fuzzer(trace_settings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/trace_settings.cpp
  LIBS sorvane_lib
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/trace_settings)
