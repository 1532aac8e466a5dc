list(APPEND SORVANE_LIB_GUI_SOURCES
  cmn/about.cpp
  cmn/form_place.cpp
  cmn/mak_dir.cpp
  cmn/make_button.cpp
  cmn/readme_guard.cpp
  cmn/startup_gui.cpp
)
