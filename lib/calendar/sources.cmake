list(APPEND SORVANE_LIB_SOURCES
  calendar/zu_lib_date.cpp
)
