# Cross-builds for 64-bit Windows with Debian's mingw-w64, posix threads:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# See mingw-w64.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TURLIKON_MINGW x86_64-w64-mingw32)
set(TURLIKON_WINDOWS_ARCH win64)
set(TURLIKON_WINE /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
