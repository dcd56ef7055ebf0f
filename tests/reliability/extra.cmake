# The authoring tool's output writing is tested here with the game's own
# write path.
if(TARGET test_reliability)
  target_link_libraries(test_reliability PRIVATE snaphit_make_lib)
endif()
