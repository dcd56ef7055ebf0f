# The authoring tool's output writing is tested here with the game's own
# write path.
if(TARGET test_reliability)
  target_link_libraries(test_reliability PRIVATE snaphit_make_lib)
endif()

# A fault at every file system call of a played game's save, each tool's
# output and the launcher's copy (strace's fault injection): every file old
# or new, and said so. Left out of the sanitizer build, whose own file use
# at start and exit would take the faults meant for the program.
if(TARGET snaphit AND TARGET snaphit-run AND TARGET snaphit-make AND TARGET demo AND DEBIAN_PYTHON
   AND NOT SNAPHIT_SANITIZE)
  # Cuts one of the program's own writes short and fails the next.
  add_library(short_write_shim MODULE ${CMAKE_CURRENT_LIST_DIR}/short_write_shim.cpp)
  add_test(NAME crash_consistency
    COMMAND ${DEBIAN_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/crash_consistency.py --build ${CMAKE_BINARY_DIR}
      --shim $<TARGET_FILE:short_write_shim>)
  set_tests_properties(crash_consistency PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
endif()
