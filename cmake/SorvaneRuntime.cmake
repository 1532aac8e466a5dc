# Assemble the program folder: runtime/ is copied beside the executables (ini/, zust/, html/, param/),
# and runtime/parent/ one level above it, so that "../param/" of a program is build/param/.
add_custom_target(sorvane_runtime ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SORVANE_BIN_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/runtime/ini ${SORVANE_BIN_DIR}/ini
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/runtime/zust ${SORVANE_BIN_DIR}/zust
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/runtime/html ${SORVANE_BIN_DIR}/html
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/runtime/param ${SORVANE_BIN_DIR}/param
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/runtime/parent ${CMAKE_BINARY_DIR}
  COMMENT "Assembling the program folder")

# sorvane_program_alias(<target> <alias name>): a symbolic link in the program folder whose
# name selects a mode of the program.
function(sorvane_program_alias target alias)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE_NAME:${target}> ${SORVANE_BIN_DIR}/${alias}
    VERBATIM)
endfunction()
