# Cindor and Dunmere against find and du on a tree of 200,000 files in 20,000 folders:
#   cmake --build <build> --target bench-utilities
# or bench/utilities_bench.py <program folder>.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(bench-utilities
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/utilities_bench.py ${SORVANE_BIN_DIR}
  DEPENDS Cindor Dunmere
  USES_TERMINAL
  VERBATIM)
