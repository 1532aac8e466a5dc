# Time from start to the first painted window of each window program against a bare Qt window
# (the programs that show web pages: against a bare window holding a web view), in pairs, under
# a display (xvfb-run -a):
#   cmake --build <build> --target bench-first-paint
# or bench/first_paint.py <program folder> --floor <floor> --web-floor <web floor> --shim <shim>.
add_executable(first_paint_floor ${CMAKE_CURRENT_LIST_DIR}/first_paint_floor.cpp)
target_link_libraries(first_paint_floor PRIVATE Qt6::Widgets sorvane_warnings)
set_target_properties(first_paint_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
find_package(Qt6 COMPONENTS WebEngineWidgets)
if(TARGET Qt6::WebEngineWidgets)
  add_executable(first_paint_web_floor ${CMAKE_CURRENT_LIST_DIR}/first_paint_web_floor.cpp)
  target_link_libraries(first_paint_web_floor PRIVATE Qt6::WebEngineWidgets sorvane_warnings)
  set_target_properties(first_paint_web_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_target(bench-first-paint
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/first_paint.py ${SORVANE_BIN_DIR}
            --floor $<TARGET_FILE:first_paint_floor> --web-floor $<TARGET_FILE:first_paint_web_floor>
    DEPENDS first_paint_floor first_paint_web_floor
    USES_TERMINAL
    VERBATIM)
endif()
