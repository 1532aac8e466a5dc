find_package(Threads REQUIRED)
pkg_check_modules(FUZZ_MPG123 REQUIRED IMPORTED_TARGET libmpg123)
sorvane_add_fuzzer(mp3_length
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mp3_length.cpp
    ${CMAKE_SOURCE_DIR}/plugins/mpg123/length_scan.cpp
  LIBS platform_core PkgConfig::FUZZ_MPG123 Threads::Threads
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/mp3_length)
