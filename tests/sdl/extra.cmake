# The SDL host's tests drive the real SDL backend (dummy video and audio).
target_link_libraries(test_sdl PRIVATE snaphit_sdl)
