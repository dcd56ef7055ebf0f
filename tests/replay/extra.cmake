# A game recorded in the real window under Xvfb, replayed headless.
add_test(NAME replay_window_recording_under_xvfb
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../e2e/window_game.sh record $<TARGET_FILE:snaphit> $<TARGET_FILE:snaphit-run>
          ${CMAKE_BINARY_DIR}/demo)
set_tests_properties(replay_window_recording_under_xvfb PROPERTIES TIMEOUT 90 SKIP_RETURN_CODE 77)

# A headless recording played back in the window (SDL's dummy drivers).
add_test(NAME replay_in_window_like_headless
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_playback.sh $<TARGET_FILE:snaphit> $<TARGET_FILE:snaphit-run>
          ${CMAKE_BINARY_DIR}/demo)
set_tests_properties(replay_in_window_like_headless PROPERTIES TIMEOUT 60)

# What a recording or a replay may write, in the window and headless.
if(SNAPHIT_SANITIZE)
  set(sanitized sanitized)
else()
  set(sanitized "")
endif()
add_test(NAME replay_files_in_window_and_headless
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_files.sh $<TARGET_FILE:snaphit> $<TARGET_FILE:snaphit-run>
          ${CMAKE_BINARY_DIR}/demo ${sanitized})
set_tests_properties(replay_files_in_window_and_headless PROPERTIES TIMEOUT 300)
