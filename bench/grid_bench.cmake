# The string column grid, offscreen: a 1,000 x 10 grid repainted full screen (mean time per paint),
# and Ctrl+End against PageDown on run lists of 10,000 to 1,000,000 rows (median ratio of pairs):
#   cmake --build <build> --target bench-grid
sorvane_add_bench(grid_bench bench-grid LIBS sorvane_grid)
