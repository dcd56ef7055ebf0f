# The Windows cross build's libraries (included by the top CMakeLists.txt
# when WIN32). SDL2, libpng, libjpeg-turbo and zlib are the static libraries that
# scripts/windows_deps.sh built from Debian's sources into
# SNAPHIT_WINDOWS_DEPS; the header-only libraries are the Debian packages'
# headers it copied there. Everything links statically, the C and C++
# runtimes too: each program is one .exe that needs no DLL beside it.
if(NOT SNAPHIT_WINDOWS_DEPS OR NOT EXISTS ${SNAPHIT_WINDOWS_DEPS}/built)
  message(FATAL_ERROR "SNAPHIT_WINDOWS_DEPS (${SNAPHIT_WINDOWS_DEPS}) holds no libraries: "
                      "run bash scripts/windows_deps.sh first (make windows does)")
endif()
set(SDL2_DIR ${SNAPHIT_WINDOWS_DEPS}/lib/cmake/SDL2)
find_package(SDL2 REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()
set(ZLIB_ROOT ${SNAPHIT_WINDOWS_DEPS})
find_package(PNG REQUIRED)
# snaphit-make reads photographs on Windows as on Linux.
find_package(JPEG REQUIRED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${SNAPHIT_WINDOWS_DEPS}/include)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${SNAPHIT_WINDOWS_DEPS}/include)

enable_language(RC)
# No link time in the programs' headers: the same sources give the same bytes.
add_link_options(-static -static-libgcc -static-libstdc++ -s -Wl,--no-insert-timestamp)
# Windows headers: no min/max macros, the UTF-16 ("W") functions by default.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE)

# The native tree's tests need a POSIX system; the ones that make sense on
# Windows are built by packaging/windows and run under Wine.
set(BUILD_TESTING OFF)
set(SNAPHIT_WINDOWS_TESTS ON CACHE BOOL "build the tests that run under Wine")
if(SNAPHIT_WINDOWS_TESTS)
  set(GTest_DIR ${SNAPHIT_WINDOWS_DEPS}/lib/cmake/GTest)
  find_package(GTest REQUIRED CONFIG)
  enable_testing()
endif()
