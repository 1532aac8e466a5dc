list(APPEND SORVANE_LIB_SOURCES
  cmn/aliases.cpp
  cmn/ap00_cmn.cpp
  cmn/dropped_file.cpp
  cmn/external_editor.cpp
  cmn/find_file.cpp
  cmn/numbers.cpp
  cmn/run_command.cpp
  cmn/series_line.cpp
  cmn/startup.cpp
  cmn/switches.cpp
  cmn/zu_parts.cpp
)
