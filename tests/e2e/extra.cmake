# The windowed game end to end on a private X server (Xvfb): window, F12
# screenshot, close. CI sets SDL_VIDEODRIVER=dummy; the script picks x11 itself.
add_test(NAME e2e_window_under_xvfb
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_game.sh shot $<TARGET_FILE:snaphit> ${CMAKE_BINARY_DIR}/demo
          ${CMAKE_CURRENT_BINARY_DIR}/e2e-snaphit.png)
set_tests_properties(e2e_window_under_xvfb PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
# The window-mode tests of the SDL host on a real X server without a window
# manager, where full screen has to be made by the host itself, and how the
# host takes the X server's errors.
add_test(NAME e2e_window_modes_under_xvfb
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/xvfb_gtest.sh $<TARGET_FILE:test_hosts_sdl> "SdlWindowModes.*:SdlOnX11.*")
set_tests_properties(e2e_window_modes_under_xvfb PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
# Clicks beside the pointer's range in the window: a prompt goes on with a
# click on the picture, clicks over the side panel cost nothing, and the
# recording of the run replays headless.
add_test(NAME e2e_window_clicks_under_xvfb
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_clicks.sh $<TARGET_FILE:snaphit> $<TARGET_FILE:snaphit-run>
          $<TARGET_FILE:snaphit-web-fixture>)
set_tests_properties(e2e_window_clicks_under_xvfb PROPERTIES TIMEOUT 90 SKIP_RETURN_CODE 77)
# A clue played with a real sound server: the game never waits on it.
add_test(NAME e2e_window_sound_under_pulseaudio
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_sound.sh $<TARGET_FILE:snaphit> ${CMAKE_BINARY_DIR}/demo)
set_tests_properties(e2e_window_sound_under_pulseaudio PROPERTIES TIMEOUT 90 SKIP_RETURN_CODE 77)
# A game file opened with the window: copied in under a free name, never
# over a file, and highlighted at the start.
add_test(NAME e2e_window_opens_a_game_file
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_open.sh $<TARGET_FILE:snaphit> ${CMAKE_BINARY_DIR}/demo
          ${CMAKE_BINARY_DIR}/web-fixture/files/webtest.snp)
set_tests_properties(e2e_window_opens_a_game_file PROPERTIES TIMEOUT 90 SKIP_RETURN_CODE 77)
