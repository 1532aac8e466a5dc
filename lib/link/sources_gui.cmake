list(APPEND SORVANE_LIB_GUI_SOURCES
  link/combo_titles.cpp
)
