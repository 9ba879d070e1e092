# Cross-builds for 64-bit Windows with Debian's mingw-w64, posix threads:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Everything is linked statically, so that a program needs only the
# system's DLLs. CTest runs what it builds under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TURLIKON_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TURLIKON_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TURLIKON_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TURLIKON_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TURLIKON_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
