# The renamer window with 20,000 files in one folder: リネーム against a bare loop of rename calls,
# and the file list's fill against a plain QListWidget program, in alternated pairs, offscreen:
#   cmake --build <build> --target bench-tessaly
sorvane_add_bench(tessaly_bench bench-tessaly LIBS tessaly_gui)
