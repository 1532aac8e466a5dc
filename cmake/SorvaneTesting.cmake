# sorvane_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per unit, discovered by ctest. Widgets run offscreen; every test gets
# its own temporary folder through TMPDIR-based fixtures, never the program folder.
function(sorvane_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} sorvane_testsupport GTest::gtest GTest::gmock sorvane_warnings)
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;SORVANE_BIN_DIR=${SORVANE_BIN_DIR};SORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
               TIMEOUT 120)
endfunction()
