# The authoring tool's tests call its library in-process.
if(TARGET test_tools)
  target_link_libraries(test_tools PRIVATE snaphit_make_lib)
endif()
