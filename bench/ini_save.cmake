# Quaymark's INI save on 1 MB and 10 MB ini files against one write of the file and one key
# written, offscreen (median ratio of pairs):
#   cmake --build <build> --target bench-ini-save
sorvane_add_bench(ini_save_bench bench-ini-save LIBS quaymark_gui)
