# The editor window opening documents of every shape (2 MB of short lines, one 5 MB and one 50 MB
# line, 50 MB of ordinary and of long lines), offscreen, time to the first paint:
#   cmake --build <build> --target bench-editor-open
add_executable(editor_open_bench ${CMAKE_CURRENT_LIST_DIR}/editor_open_bench.cpp)
target_link_libraries(editor_open_bench PRIVATE sorvane_editor sorvane_warnings)
set_target_properties(editor_open_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_custom_target(bench-editor-open
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:editor_open_bench>
  DEPENDS editor_open_bench
  USES_TERMINAL
  VERBATIM)
