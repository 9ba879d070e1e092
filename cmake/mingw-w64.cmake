# What the two Windows toolchain files share; they set TURLIKON_MINGW (the
# target triplet), TURLIKON_WINDOWS_ARCH (win64 or win32) and TURLIKON_WINE.
# Everything is linked statically, so that a program needs only the
# system's DLLs. CTest runs what it builds under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${TURLIKON_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TURLIKON_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TURLIKON_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TURLIKON_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TURLIKON_WINE})
