# The ini reader and writer on arbitrary bytes.
sorvane_add_fuzzer(ini_roundtrip SOURCES ${CMAKE_CURRENT_LIST_DIR}/ini_roundtrip.cpp
                   LIBS platform_settings CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/ini)
