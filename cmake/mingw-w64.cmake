# Cross build for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread
# model, which std::thread and std::mutex need):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# SNAPHIT_WINDOWS_DEPS names the folder scripts/windows_deps.sh filled with
# SDL2, libpng and zlib built for Windows; packages are searched there only,
# never among the build machine's own libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SNAPHIT_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SNAPHIT_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SNAPHIT_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${SNAPHIT_MINGW}-windres)
set(CMAKE_AR ${SNAPHIT_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${SNAPHIT_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT SNAPHIT_WINDOWS_DEPS AND DEFINED ENV{SNAPHIT_WINDOWS_DEPS})
  set(SNAPHIT_WINDOWS_DEPS $ENV{SNAPHIT_WINDOWS_DEPS})
endif()
# try_compile projects run this file again; hand them the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SNAPHIT_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${SNAPHIT_MINGW} ${SNAPHIT_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests of the cross build run under Wine.
find_program(SNAPHIT_WINE wine)
if(SNAPHIT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SNAPHIT_WINE})
endif()
