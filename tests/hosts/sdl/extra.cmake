# The SDL host's tests drive the real SDL host (dummy video and audio).
target_link_libraries(test_hosts_sdl PRIVATE snaphit_sdl)
# Under a real X server the tests compare SDL's idea of the window with the server's.
if(X11_FOUND)
  target_link_libraries(test_hosts_sdl PRIVATE X11::X11)
  target_compile_definitions(test_hosts_sdl PRIVATE SNAPHIT_HAVE_X11)
endif()
# The speaker on a real sound server.
add_test(NAME SdlSpeakerUnderPulseAudio
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../../support/with_pulse.sh $<TARGET_FILE:test_hosts_sdl>
          --gtest_filter=SdlWindow.OnPulseAudio*)
set_tests_properties(SdlSpeakerUnderPulseAudio PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
