# The layer check against small source trees: each case adds one file with
# one include to a tree of empty headers, and says whether the check lets it
# through or which rule it names.
#   cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> -P layer_cases.cmake
set(base_files platform/platform.h platform/png_write.h platform/sdl/sdl_backend.h
    platform/sim/sim_host.h shell/game_state.h play/play.h)
set(failures "")

# layer_case(NAME FILE INCLUDE EXPECT): EXPECT is "ok" or a text the refusal names.
function(layer_case name file include expect)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  foreach(f IN LISTS base_files)
    file(WRITE ${root}/${f} "#pragma once\n")
  endforeach()
  file(WRITE ${root}/${file} "// case ${name}\n#include ${include}\nint x;\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(expect STREQUAL "ok")
    if(NOT rc EQUAL 0)
      set(failures "${failures}${name}: refused, but should pass:\n${err}\n" PARENT_SCOPE)
    endif()
  elseif(rc EQUAL 0)
    set(failures "${failures}${name}: passed, but should be refused (${expect})\n" PARENT_SCOPE)
  else()
    string(FIND "${err}" "${expect}" at)
    string(FIND "${err}" "${file} includes" names_file)
    if(at EQUAL -1 OR names_file EQUAL -1)
      set(failures "${failures}${name}: refused without naming ${file} and '${expect}':\n${err}\n" PARENT_SCOPE)
    endif()
  endif()
endfunction()

set(game_rule "game code may include only the game and the machine")
set(machine_rule "the machine may include only the machine")
set(host_rule "a host may include only its own folder")

layer_case(game_uses_machine     play/hits.cpp            "\"platform/platform.h\""         ok)
layer_case(game_uses_game        play/hits.cpp            "\"shell/game_state.h\""          ok)
layer_case(game_beside_itself    play/hits.cpp            "\"play.h\""                      ok)
layer_case(game_std_header       shell/entry.cpp          "<string>"                        ok)
layer_case(host_uses_own_folder  platform/sim/script.cpp  "\"platform/sim/sim_host.h\""     ok)
layer_case(host_writes_png       platform/sdl/shot.cpp    "\"platform/png_write.h\""        ok)
layer_case(host_uses_sdl         platform/sdl/shot.cpp    "<SDL2/SDL.h>"                    ok)
layer_case(png_uses_libpng       platform/png_write.cpp   "<png.h>"                         ok)
layer_case(main_joins_all        main.cpp                 "\"platform/sdl/sdl_backend.h\""  ok)

layer_case(game_includes_sdl_host  shell/entry.cpp        "\"platform/sdl/sdl_backend.h\""  "${game_rule}")
layer_case(game_includes_sim_host  data/load.cpp          "\"platform/sim/sim_host.h\""     "${game_rule}")
layer_case(game_climbs_to_host     play/hits.cpp          "\"../platform/sim/sim_host.h\""  "${game_rule}")
layer_case(game_includes_png       panel/pause.cpp        "\"platform/png_write.h\""        "${game_rule}")
layer_case(game_includes_sdl       shell/entry.cpp        "<SDL.h>"                         "${game_rule}")
layer_case(machine_includes_game   platform/timer.cpp     "\"shell/game_state.h\""          "${machine_rule}")
layer_case(machine_beside_host     platform/timer.cpp     "\"sim/sim_host.h\""              "${machine_rule}")
layer_case(machine_includes_png    platform/mouse.cpp     "\"platform/png_write.h\""        "${machine_rule}")
layer_case(machine_includes_libpng platform/mouse.cpp     "<png.h>"                         "${machine_rule}")
layer_case(host_includes_game      platform/sim/dump.cpp  "\"shell/game_state.h\""          "${host_rule}")
layer_case(host_includes_other     platform/sim/shot.cpp  "\"platform/sdl/sdl_backend.h\""  "${host_rule}")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
