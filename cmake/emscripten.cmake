# Builds the web page with Debian's emscripten (em++ of package emscripten).
#
# Its JavaScript tools run on the node found on PATH and need the acorn modules that Debian
# keeps in /usr/share/nodejs, which only Debian's own node looks in; every run of em++, at
# configure time and when it links, is told where they are.
set(ENV{NODE_PATH} /usr/share/nodejs)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
