list(APPEND SORVANE_LIB_GUI_SOURCES
  cmn/mak_dir.cpp
  cmn/startup_gui.cpp
)
