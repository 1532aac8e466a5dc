# Every header of the tree compiles alone: one generated translation unit per header includes it
# (twice, so a header without its guard fails too) and nothing else. A header that leans on what
# its includer happened to include before it breaks the first file that includes it first.
#
# sorvane_check_headers() is called once, at the end of the top-level CMakeLists.txt, when
# SORVANE_HEADER_CHECK is on (the default in the sanitizer build, which CI makes). The units
# are compiled with the usage requirements of every library of the tree and of the test
# frameworks, without precompiled headers (they would hide a missing standard or Qt include), as
# the object library sorvane_header_check, part of the default build:
#   cmake --build <build> --target sorvane_header_check

include(SorvaneTargets)

option(SORVANE_HEADER_CHECK "Compile every header of the tree alone" ${SORVANE_SANITIZE})

# The folders whose headers are ours.
set(SORVANE_HEADER_AREAS platform lib controls grid editor programs plugins tests fuzz bench)

function(sorvane_check_headers)
  if(NOT SORVANE_HEADER_CHECK)
    return()
  endif()
  set(areas ${SORVANE_HEADER_AREAS})
  set(frameworks)
  if(SORVANE_TESTS)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    set(frameworks GTest::gtest GTest::gmock Qt6::Test)
  else()
    list(REMOVE_ITEM areas tests)
  endif()
  set(globs)
  foreach(area ${areas})
    list(APPEND globs ${CMAKE_SOURCE_DIR}/${area}/*.h)
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${globs})
  list(SORT headers)

  # The include folders and definitions the headers are written against: those every library of
  # ours passes on, and the frameworks' own.
  sorvane_tree_targets(${CMAKE_SOURCE_DIR} targets)
  set(libraries)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY)$")
      list(APPEND libraries ${t})
    endif()
  endforeach()

  set(units)
  set(folder ${CMAKE_BINARY_DIR}/header_check)
  foreach(header ${headers})
    set(unit ${folder}/${header}.cpp)
    # Written only when it changes, so a new configure compiles nothing again.
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n#include \"${header}\"\n" @ONLY)
    list(APPEND units ${unit})
  endforeach()

  add_library(sorvane_header_check OBJECT ${units})
  target_link_libraries(sorvane_header_check PRIVATE ${libraries} Qt6::Core Qt6::Gui Qt6::Widgets
    ${frameworks} sorvane_warnings)
  set_target_properties(sorvane_header_check PROPERTIES
    SORVANE_NO_PCH ON AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()
