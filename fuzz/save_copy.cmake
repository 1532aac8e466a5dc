# The copy an in-place save keeps, and the judgement of a file against it.
sorvane_add_fuzzer(save_copy SOURCES ${CMAKE_CURRENT_LIST_DIR}/save_copy.cpp
                   LIBS platform_fs CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/save_copy)
