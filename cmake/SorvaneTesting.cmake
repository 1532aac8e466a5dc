# sorvane_add_test(<name> SOURCES <files...> LIBS <targets...> [PLATFORM <qpa platform>])
# One GoogleTest executable per unit, which ctest runs whole as the test <name> (a test of its
# own, by filter: the executable with --gtest_filter). Widgets run offscreen (PLATFORM gives the
# platform with its arguments, e.g. the offscreen screens); every test gets its own temporary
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
  # A position-independent executable spends most of its start relocating itself (in the
  # sanitizer build, over a million relocations): linked at a fixed address it starts in about
  # two thirds of the time.
  target_link_options(${name} PRIVATE -no-pie)
  sorvane_run_test(${name} ${name} ${T_PLATFORM})
endfunction()

# sorvane_run_test(<test> <executable> <qpa platform>): ctest runs every test of <executable> in
# one process, as <test>, on the given Qt platform. One start per executable, not per test: in
# the sanitizer build a start costs more than most tests.
function(sorvane_run_test test executable platform)
  add_test(NAME ${test} COMMAND ${executable})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}" TIMEOUT 600)
endfunction()
