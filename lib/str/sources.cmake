list(APPEND SORVANE_LIB_SOURCES
  str/zu_lib_str.cpp
)
