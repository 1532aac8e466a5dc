list(APPEND SORVANE_LIB_SOURCES
  cmn/ap00_cmn.cpp
  cmn/switches.cpp
)
