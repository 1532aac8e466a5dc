list(APPEND SORVANE_LIB_SOURCES
  link/ap00_link.cpp
  link/program_file.cpp
)
