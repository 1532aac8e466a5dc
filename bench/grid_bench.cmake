# The string column grid, offscreen: a 1,000 x 10 grid repainted full screen (mean time per paint),
# and Ctrl+End against PageDown on run lists of 10,000 to 1,000,000 rows (median ratio of pairs):
#   cmake --build <build> --target bench-grid
add_executable(grid_bench ${CMAKE_CURRENT_LIST_DIR}/grid_bench.cpp)
target_link_libraries(grid_bench PRIVATE sorvane_grid sorvane_warnings)
set_target_properties(grid_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_custom_target(bench-grid
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:grid_bench>
  DEPENDS grid_bench
  USES_TERMINAL
  VERBATIM)
