# sorvane_add_test(<name> SOURCES <files...> LIBS <targets...> [PLATFORM <qpa platform>])
# One GoogleTest executable per unit, discovered by ctest. Widgets run offscreen (PLATFORM gives
# the platform with its arguments, e.g. the offscreen screens); every test gets its own temporary
# folder through TMPDIR-based fixtures, never the program folder.
function(sorvane_add_test name)
  cmake_parse_arguments(T "" "PLATFORM" "SOURCES;LIBS" ${ARGN})
  if(NOT T_PLATFORM)
    set(T_PLATFORM offscreen)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The folders of the tree come from sorvane_testsupport (tests/support/build_tree.h), never
  # from a definition here: a path in the compile line would keep a clone elsewhere from finding
  # the object in the compiler cache.
  target_link_libraries(${name} PRIVATE ${T_LIBS} sorvane_testsupport GTest::gtest GTest::gmock sorvane_warnings)
  # ctest starts the executable once for every test, and a position-independent one spends most
  # of its start relocating itself (in the sanitizer build, over a million relocations): linked
  # at a fixed address it starts in about two thirds of the time.
  target_link_options(${name} PRIVATE -no-pie)
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${T_PLATFORM}"
               TIMEOUT 120)
endfunction()
