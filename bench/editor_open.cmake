# The editor window opening documents of every shape (2 MB of short lines, one 5 MB and one 50 MB
# line, 50 MB of ordinary and of long lines), offscreen, time to the first paint; and the contents
# of one 50 MB line against one 5 MB line, per byte (median ratio of pairs):
#   cmake --build <build> --target bench-editor-open
sorvane_add_bench(editor_open_bench bench-editor-open LIBS sorvane_editor)
