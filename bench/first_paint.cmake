# Time from start to the first painted window of each window program against a bare Qt window
# (the programs that show web pages: against a bare window holding a web view), in pairs, under
# a display (xvfb-run -a):
#   cmake --build <build> --target bench-first-paint
# or bench/first_paint.py <program folder> --floor <floor> --web-floor <web floor> [--shim <shim>].
# The preload shim that ends each run at its first paint is built here, beside the floors.
add_library(first_paint_shim MODULE ${CMAKE_CURRENT_LIST_DIR}/first_paint_shim.cpp)
target_link_libraries(first_paint_shim PRIVATE Qt6::Widgets sorvane_warnings)
set_target_properties(first_paint_shim PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_executable(first_paint_floor ${CMAKE_CURRENT_LIST_DIR}/first_paint_floor.cpp)
target_link_libraries(first_paint_floor PRIVATE Qt6::Widgets sorvane_warnings)
set_target_properties(first_paint_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
# Orrindel opening a document (first_paint.py --document FILE) is held against this one.
add_executable(first_paint_text_floor ${CMAKE_CURRENT_LIST_DIR}/first_paint_text_floor.cpp)
target_link_libraries(first_paint_text_floor PRIVATE Qt6::Widgets sorvane_warnings)
set_target_properties(first_paint_text_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
find_package(Qt6 COMPONENTS WebEngineWidgets)
if(TARGET Qt6::WebEngineWidgets)
  add_executable(first_paint_web_floor ${CMAKE_CURRENT_LIST_DIR}/first_paint_web_floor.cpp)
  target_link_libraries(first_paint_web_floor PRIVATE platform_app_code Qt6::WebEngineWidgets sorvane_warnings)
  set_target_properties(first_paint_web_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_target(bench-first-paint
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/first_paint.py ${SORVANE_BIN_DIR}
            --floor $<TARGET_FILE:first_paint_floor> --web-floor $<TARGET_FILE:first_paint_web_floor>
            --shim $<TARGET_FILE:first_paint_shim>
    DEPENDS first_paint_floor first_paint_web_floor first_paint_shim
    USES_TERMINAL
    VERBATIM)
endif()
