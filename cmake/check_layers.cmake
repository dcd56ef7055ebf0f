# Which part of src/ may include which; run as `cmake -DROOT=<src> -P check_layers.cmake`.
# Fails (listing every offending line) when a file includes a layer above
# its own or a host's private header, so the seam cannot erode one include
# at a time. The layers, lowest first:
#   machine   platform/*            the PC the game sees and the backend seam
#   png       platform/png_write.*, platform/png_errors.h  PNG files (hosts and tools)
#   game      shell play scores data panel
#   host      platform/<name>/      one folder a host (sdl, sim, web, ...)
# Files directly under src/ (the SDL program's main) join a host to the game
# and are not checked.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<src folder> -P check_layers.cmake")
endif()
cmake_path(ABSOLUTE_PATH ROOT NORMALIZE)
string(REGEX REPLACE "/+$" "" ROOT "${ROOT}")

# The layer of a path relative to ROOT ("outside" when it is not under it).
function(layer_of rel out)
  if(rel MATCHES "^\\.\\./" OR rel STREQUAL "..")
    set(${out} outside PARENT_SCOPE)
  elseif(rel MATCHES "^platform/png_(write\\.|errors\\.h$)")
    set(${out} png PARENT_SCOPE)
  elseif(rel MATCHES "^platform/([^/]+)/")
    set(${out} "host:${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(rel MATCHES "^platform/[^/]+$")
    set(${out} machine PARENT_SCOPE)
  elseif(rel MATCHES "^(shell|play|scores|data|panel)/")
    set(${out} game PARENT_SCOPE)
  else()
    set(${out} top PARENT_SCOPE)
  endif()
endfunction()

# What each layer may include; a host also its own folder.
set(allowed_machine machine)
set(allowed_png png machine)
set(allowed_game game machine)
set(allowed_host png machine)
set(rule_machine "the machine may include only the machine")
set(rule_png "the PNG writer may include only itself and the machine")
set(rule_game "game code may include only the game and the machine (platform/*.h), never a host")
set(rule_host "a host may include only its own folder, the machine and the PNG writer, never the game")
# System headers that only a host or the PNG writer may use: the machine and
# the game must build where there is no SDL, no libpng and no browser.
set(host_system_headers "^(SDL|png|emscripten)")

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*.h ${ROOT}/*.cpp ${ROOT}/*.inc)
set(errors "")
foreach(rel IN LISTS files)
  layer_of(${rel} layer)
  if(layer STREQUAL "top")
    continue()
  endif()
  set(kind ${layer})
  if(layer MATCHES "^host:")
    set(kind host)
  endif()
  set(allowed ${allowed_${kind}})
  if(kind STREQUAL "host")
    list(APPEND allowed ${layer})
  endif()
  get_filename_component(dir ${ROOT}/${rel} DIRECTORY)
  file(STRINGS ${ROOT}/${rel} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      # As the compiler looks: beside the including file first, then src/.
      set(target ${dir}/${CMAKE_MATCH_1})
      if(NOT EXISTS ${target})
        set(target ${ROOT}/${CMAKE_MATCH_1})
      endif()
      cmake_path(NORMAL_PATH target)
      file(RELATIVE_PATH target_rel ${ROOT} ${target})
      layer_of(${target_rel} target_layer)
      if(NOT target_layer IN_LIST allowed)
        string(APPEND errors "  ${rel} includes ${target_rel}: ${rule_${kind}}\n")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(header ${CMAKE_MATCH_1})
      if(header MATCHES "${host_system_headers}" AND (kind STREQUAL "machine" OR kind STREQUAL "game"))
        string(APPEND errors "  ${rel} includes <${header}>: ${rule_${kind}}\n")
      endif()
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "Layer check of ${ROOT} failed:\n${errors}")
endif()
