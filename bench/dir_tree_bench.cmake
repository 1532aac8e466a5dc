# The folder tree opening a folder of 1,000, 10,000 and 100,000 subfolders, first and again, against
# a plain QTreeWidget program showing the same subfolders (median ratio of alternated pairs):
#   cmake --build <build> --target bench-dir-tree
sorvane_add_bench(dir_tree_bench bench-dir-tree LIBS sorvane_controls)
