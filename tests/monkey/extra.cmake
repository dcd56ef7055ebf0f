# Random play of the demo on the headless runner (tests/monkey/monkey.py):
# state invariants at every dump, data files changed only in their tables.
# In the sanitizer build (SNAPHIT_SANITIZE) it runs under ASan and UBSan.
if(TARGET snaphit-run AND TARGET demo AND DEBIAN_PYTHON)
  add_test(NAME monkey_demo
    COMMAND ${DEBIAN_PYTHON} -B ${CMAKE_CURRENT_SOURCE_DIR}/monkey/monkey.py
      --runner $<TARGET_FILE:snaphit-run> --demo ${CMAKE_BINARY_DIR}/demo --seed 1 --ticks 200000)
  set_tests_properties(monkey_demo PROPERTIES TIMEOUT 600)
endif()
