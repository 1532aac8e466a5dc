include_guard(GLOBAL)

# sorvane_add_package(<package> <code> SOURCES <files...> LINK <targets...>)
# A component package: the modules' code, compiled once as the static library <code> with hidden
# default visibility (only what is marked for export stays visible), and the package <package>, a
# shared library in the program folder linked from the same objects. The package takes the platform
# layer from the shared platform library (SORVANE_PACKAGES) and must resolve every symbol itself.
function(sorvane_add_package package code)
  cmake_parse_arguments(P "" "" "SOURCES;LINK" ${ARGN})
  add_library(${code} STATIC ${P_SOURCES})
  set_target_properties(${code} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${code} PUBLIC ${P_LINK})

  add_library(${package} SHARED $<TARGET_OBJECTS:${code}>)
  target_link_libraries(${package} PUBLIC ${P_LINK})
  target_link_options(${package} PRIVATE LINKER:--no-undefined)
  set_target_properties(${package} PROPERTIES
    SORVANE_PACKAGES ON
    AUTOMOC OFF
    LIBRARY_OUTPUT_DIRECTORY ${SORVANE_BIN_DIR})
endfunction()

# sorvane_loads_packages(<target>): the executable loads the component packages at start, as the
# programs that the layout names do: sor07Ctrls70, sor07ShLib70 and sor07SGrid70 are among its
# needed libraries (also a package it takes nothing from), and it takes the platform layer from the
# shared platform library, so each class exists once in the process.
function(sorvane_loads_packages target)
  set_target_properties(${target} PROPERTIES SORVANE_PACKAGES ON)
  target_link_libraries(${target} PRIVATE sorvane_controls sorvane_grid)
  # Only the packages are kept without a use: any other shared library the link brings along and
  # nothing calls (the HTTP client and unzip libraries under the platform layer, some thirty
  # objects with theirs) would cost every start milliseconds to load.
  target_link_options(${target} PRIVATE LINKER:--as-needed)
  foreach(package sor07Ctrls70 sor07ShLib70 sor07SGrid70)
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${package} SORVANE_KEEP_NEEDED)
  endforeach()
  # The link feature, read in the folder of the target: the library is among the needed ones
  # even when nothing is taken from it.
  set(CMAKE_LINK_LIBRARY_USING_SORVANE_KEEP_NEEDED
      "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state" PARENT_SCOPE)
  set(CMAKE_LINK_LIBRARY_USING_SORVANE_KEEP_NEEDED_SUPPORTED TRUE PARENT_SCOPE)
endfunction()
