# The mount table parser (/proc/self/mountinfo).
sorvane_add_fuzzer(mount_table
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mount_table.cpp ${CMAKE_SOURCE_DIR}/platform/shell/mount_table.cpp
  LIBS platform_fs
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/mount_table)
