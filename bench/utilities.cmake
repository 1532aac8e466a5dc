# Cindor and Dunmere against find and du on trees of 20,000, 200,000 and 1,000,000 files and on a
# chain of 300 nested folders, in pairs (a release build: scripts/build):
#   cmake --build <build> --target bench-utilities
# or bench/utilities_bench.py <program folder> [--trees 20k,200k,1m,chain] [--pairs N] [--cpus 4-7]
# [--keep DIR] (pinned to those processors; trees kept in DIR for later runs).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(bench-utilities
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/utilities_bench.py ${SORVANE_BIN_DIR}
  DEPENDS Cindor Dunmere
  USES_TERMINAL
  VERBATIM)
