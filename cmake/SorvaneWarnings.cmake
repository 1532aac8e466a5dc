# One INTERFACE target carries the language level, the warnings and Qt's safety defines.
# Every target of ours links it.
add_library(sorvane_warnings INTERFACE)
target_compile_features(sorvane_warnings INTERFACE cxx_std_20)
target_compile_options(sorvane_warnings INTERFACE -Wall -Wextra)
if(SORVANE_WERROR)
  target_compile_options(sorvane_warnings INTERFACE -Werror)
endif()
# QT_NO_VERSION_TAGGING: without it every object that includes a Qt header refers to Qt Core's
# version tag, so a console tool that takes a few Qt-free pieces of the platform would still load Qt.
target_compile_definitions(sorvane_warnings INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_VERSION_TAGGING)
target_include_directories(sorvane_warnings INTERFACE ${CMAKE_SOURCE_DIR})

if(SORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
