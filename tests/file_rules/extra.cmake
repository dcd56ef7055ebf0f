# The tool's output writing and the player's folder live outside the game.
# packaging/windows builds the same program for Windows and runs it under Wine.
target_link_libraries(test_file_rules PRIVATE snaphit_make_lib snaphit_sdl)
