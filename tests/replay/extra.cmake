# A game recorded in the real window under Xvfb, replayed headless.
add_test(NAME replay_window_recording_under_xvfb
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_replay.sh $<TARGET_FILE:snaphit> $<TARGET_FILE:snaphit-run>
          ${CMAKE_BINARY_DIR}/demo)
set_tests_properties(replay_window_recording_under_xvfb PROPERTIES TIMEOUT 90 SKIP_RETURN_CODE 77)
