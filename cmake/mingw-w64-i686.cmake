# Cross-builds for 32-bit Windows, which runs on every Windows, with
# Debian's mingw-w64, posix threads:
#   cmake -S . -B build-windows32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# See mingw-w64-x86_64.cmake. A 32-bit program needs wine32 to run here.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TURLIKON_MINGW i686-w64-mingw32)
set(TURLIKON_WINDOWS_ARCH win32)
set(TURLIKON_WINE /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
