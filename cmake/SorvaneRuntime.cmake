# Assemble the program folder: runtime/ beside the executables (ini/, zust/, html/, param/), and
# runtime/parent/ one level above it, so that "../param/" of a program is build/param/. The user
# edits these files there, so every build lays in only what is missing or still as shipped and
# leaves a changed file alone (cmake/assemble-program-folder.cmake says how). Tests never read this
# folder's shipped files: they copy them from runtime/ (tests/support/shipped_folder.h).
add_custom_target(sorvane_runtime ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/runtime -DBUILD=${CMAKE_BINARY_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/assemble-program-folder.cmake
  COMMENT "Assembling the program folder"
  VERBATIM)

# sorvane_program_alias(<target> <alias name>): a symbolic link in the program folder whose
# name selects a mode of the program.
function(sorvane_program_alias target alias)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE_NAME:${target}> ${SORVANE_BIN_DIR}/${alias}
    VERBATIM)
endfunction()
