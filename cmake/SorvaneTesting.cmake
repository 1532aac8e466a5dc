# sorvane_add_test(<name> SOURCES <files...> LIBS <targets...> [ARGS <arguments...>])
# One GoogleTest executable per unit, which ctest runs whole as the test <name> (a test of its
# own, by filter: the executable with --gtest_filter), with ARGS on its command line. A test program
# chooses its platform, screens and locale itself, so that it runs alone as it runs here: widgets
# run offscreen through tests/support/offscreen.h (ARGS --screen=<width>x<height> gives the screen).
# Every test gets its own temporary folder through TMPDIR-based fixtures, never
# the program folder.
function(sorvane_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ARGS" ${ARGN})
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
  sorvane_run_test(${name} ${name} ${T_ARGS})
endfunction()

# sorvane_run_test(<test> <executable> [arguments...]): ctest runs every test of <executable> in
# one process, as <test>, with those arguments. One start per executable, not per test: in the
# sanitizer build a start costs more than most tests.
function(sorvane_run_test test executable)
  add_test(NAME ${test} COMMAND ${executable} ${ARGN})
  set_tests_properties(${test} PROPERTIES TIMEOUT 600)
endfunction()
