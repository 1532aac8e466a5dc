# Precompiled headers: most of a compile of ours is spent parsing the same Qt, standard-library and
# GoogleTest headers again. A few donor targets precompile them once; every other C++ target of the
# tree reuses the donor whose libraries match its own (compile definitions and options must match,
# or the compiler refuses the header: -Winvalid-pch, an error with warnings as errors).
#
# sorvane_precompile_headers() is called once, at the end of the top-level CMakeLists.txt, and
# attaches the headers to every target defined by then. A target can stay out with
#   set_target_properties(<target> PROPERTIES SORVANE_NO_PCH ON)
# SORVANE_PCH: AUTO (the default), ON or OFF. AUTO precompiles in Debug builds made without a
# compiler launcher: the sanitizer build CI makes from scratch. Not with ccache: GCC's precompiled
# headers hold the folder they were made in, so one that ccache hands to another clone is refused
# (and they are not byte for byte the same when made again, so nothing that uses one is found in
# the cache either). Not when optimising: GCC then warns inside inlined standard-library code that
# comes from a precompiled header (-Warray-bounds on std::string), which warnings as errors would
# turn into failures. OFF also finds a header a file forgot to include.

include(SorvaneTargets)

set(SORVANE_PCH "AUTO" CACHE STRING "Precompiled headers: AUTO, ON or OFF")
set_property(CACHE SORVANE_PCH PROPERTY STRINGS AUTO ON OFF)
if(SORVANE_PCH STREQUAL "AUTO")
  if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(SORVANE_PCH_USED ON)
  else()
    set(SORVANE_PCH_USED OFF)
  endif()
else()
  set(SORVANE_PCH_USED ${SORVANE_PCH})
endif()

set(SORVANE_PCH_STD
  <algorithm> <array> <chrono> <cstddef> <cstdint> <cstring> <functional> <map> <memory>
  <optional> <set> <string> <string_view> <utility> <vector>)
set(SORVANE_PCH_QTCORE
  <QByteArray> <QElapsedTimer> <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QUrl>)
set(SORVANE_PCH_QTWIDGETS
  <QAction> <QApplication> <QComboBox> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QMenuBar>
  <QMimeData> <QMouseEvent> <QPainter> <QPlainTextEdit> <QPushButton> <QWidget>)
set(SORVANE_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# The libraries whose usage requirements reach `target` (what it links and, through our own
# targets, what they pass on), as a list in `out`.
function(_sorvane_pch_closure target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(imported ${t} IMPORTED)
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    if(imported)
      continue()
    endif()
    set(links)
    if(t STREQUAL target)
      get_target_property(own ${t} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(passed ${t} INTERFACE_LINK_LIBRARIES)
    if(passed)
      list(APPEND links ${passed})
    endif()
    foreach(l ${links})
      # $<LINK_ONLY:x> brings no compile definitions; other generator expressions are left out.
      if(NOT l MATCHES "^\\$<")
        list(APPEND queue ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_sorvane_pch_donor name)
  cmake_parse_arguments(D "" "" "LIBS;HEADERS" ${ARGN})
  set(stub ${CMAKE_BINARY_DIR}/CMakeFiles/${name}.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Compiles the precompiled header of ${name}.\n")
  add_library(${name} OBJECT ${stub})
  target_link_libraries(${name} PRIVATE ${D_LIBS} sorvane_warnings)
  target_precompile_headers(${name} PRIVATE ${D_HEADERS})
  set_target_properties(${name} PROPERTIES SORVANE_NO_PCH ON AUTOMOC OFF)
endfunction()

function(sorvane_precompile_headers)
  if(NOT SORVANE_PCH_USED)
    return()
  endif()
  set(core ${SORVANE_PCH_STD} ${SORVANE_PCH_QTCORE})
  set(widgets ${core} ${SORVANE_PCH_QTWIDGETS})
  set(have_gtest FALSE)
  if(TARGET GTest::gtest AND TARGET GTest::gmock)
    set(have_gtest TRUE)
  endif()

  sorvane_tree_targets(${CMAKE_SOURCE_DIR} targets)
  set(donors_made)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(skip ${t} SORVANE_NO_PCH)
    if(skip)
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT sources)
      continue()
    endif()
    _sorvane_pch_closure(${t} libs)
    if(NOT sorvane_warnings IN_LIST libs)
      continue()  # not built with our flags: its compile line would not match a donor's
    endif()
    if(Qt6::Widgets IN_LIST libs)
      set(kind widgets)
    elseif(Qt6::Core IN_LIST libs)
      set(kind core)
    else()
      continue()
    endif()
    set(donor_libs Qt6::Core)
    if(kind STREQUAL "widgets")
      list(APPEND donor_libs Qt6::Gui Qt6::Widgets)
    endif()
    set(headers ${${kind}})
    if(have_gtest AND (GTest::gtest IN_LIST libs OR GTest::gmock IN_LIST libs))
      set(kind ${kind}_test)
      list(APPEND donor_libs GTest::gtest GTest::gmock)
      list(APPEND headers ${SORVANE_PCH_TEST})
    endif()
    set(donor sorvane_pch_${kind})
    if(NOT donor IN_LIST donors_made)
      _sorvane_pch_donor(${donor} LIBS ${donor_libs} HEADERS ${headers})
      list(APPEND donors_made ${donor})
    endif()
    target_precompile_headers(${t} REUSE_FROM ${donor})
  endforeach()
endfunction()
