# The readers of what other programs hand the folder controls (the shell library itself needs a
# display, so its readers are built here on their own).
sorvane_add_fuzzer(shell_drop
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_drop.cpp ${CMAKE_SOURCE_DIR}/platform/shell/item_path.cpp
          ${CMAKE_SOURCE_DIR}/platform/shell/id_list_array.cpp ${CMAKE_SOURCE_DIR}/platform/shell/mount_table.cpp
          ${CMAKE_SOURCE_DIR}/platform/editctl/file_drops.cpp
  LIBS platform_fs platform_core Qt6::Gui
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/shell_drop)
