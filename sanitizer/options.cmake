# Sanitizer builds, each in its own build folder (see docs/reliability.md):
#
#   SNAPHIT_SANITIZE=ON  everything (game, tools, tests) with AddressSanitizer
#                        and UndefinedBehaviorSanitizer; undefined behaviour
#                        stops the program.
#   SNAPHIT_FUZZ=ON      the same with coverage for libFuzzer (clang only),
#                        and the fuzz targets of fuzz/.
#
# Leaks of the system's own libraries are suppressed by lsan.supp, which
# the Makefile's targets and .ci/run pass through LSAN_OPTIONS.
option(SNAPHIT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SNAPHIT_FUZZ "Build the libFuzzer targets (clang) with the sanitizers" OFF)

set(SNAPHIT_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
if(SNAPHIT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SNAPHIT_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(${SNAPHIT_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
  add_link_options(${SNAPHIT_SANITIZER_FLAGS})
elseif(SNAPHIT_SANITIZE)
  add_compile_options(${SNAPHIT_SANITIZER_FLAGS})
  add_link_options(${SNAPHIT_SANITIZER_FLAGS})
endif()
if(SNAPHIT_FUZZ)
  # The gaps between a vector's size and its capacity count as outside it.
  # Only here: every library of a fuzz target is compiled from source, while
  # mixing it with the prebuilt GoogleTest of the suite gives false reports.
  add_compile_definitions(_GLIBCXX_SANITIZE_VECTOR)
endif()
