# Which part of src/ may include which; run as `cmake -DROOT=<src> -P check_layers.cmake`.
# Fails (listing every offending line) when a file includes a folder its own
# folder may not, so the seam cannot erode one include at a time.
#
# The table: a folder of src/ (its files and those of its subfolders, unless
# a subfolder has a row of its own), then the folders it may include. A
# folder may always include itself. Lowest layers first; docs/architecture.md
# says what each holds.
set(layer_table
  "bytes|"
  "machine/devices|machine bytes"
  "machine|machine/devices bytes"
  "png|machine bytes"
  "game|machine bytes"
  "hosts/common|machine bytes"
  "hosts/sdl|hosts/common machine png bytes"
  "hosts/sim|machine png bytes"
  "hosts/web|hosts/common machine bytes"
  "replay|machine bytes"
  "programs|*"
  "studio|*")
# System headers that only a host or the PNG writer may use: the machine and
# the game must build where there is no SDL, no libpng and no browser.
set(host_system_headers "^(SDL|png|emscripten)")
set(no_host_headers bytes machine/devices machine game replay)

cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<src folder> -P check_layers.cmake")
endif()
cmake_path(ABSOLUTE_PATH ROOT NORMALIZE)
string(REGEX REPLACE "/+$" "" ROOT "${ROOT}")

set(layer_names "")
foreach(row IN LISTS layer_table)
  string(REPLACE "|" ";" cells "${row}")
  list(GET cells 0 name)
  list(LENGTH cells n)
  set(allowed "")
  if(n GREATER 1)
    list(GET cells 1 allowed)
    string(REPLACE " " ";" allowed "${allowed}")
  endif()
  list(APPEND layer_names ${name})
  set(allowed_${name} ${name} ${allowed})
endforeach()

# The row of a path relative to ROOT: the longest folder of the table that
# holds it ("outside" when it is not under ROOT, "none" when no row does).
function(layer_of rel out)
  if(rel MATCHES "^\\.\\./" OR rel STREQUAL "..")
    set(${out} outside PARENT_SCOPE)
    return()
  endif()
  set(best none)
  set(best_length 0)
  foreach(name IN LISTS layer_names)
    string(LENGTH "${name}" length)
    string(FIND "${rel}" "${name}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${name})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*.h ${ROOT}/*.cpp ${ROOT}/*.inc)
set(errors "")
foreach(rel IN LISTS files)
  layer_of(${rel} layer)
  if(layer STREQUAL "none")
    string(APPEND errors "  ${rel}: its folder has no row in the layer table\n")
    continue()
  endif()
  set(allowed ${allowed_${layer}})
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
      if(NOT "*" IN_LIST allowed AND NOT target_layer IN_LIST allowed)
        list(JOIN allowed ", " allowed_text)
        string(APPEND errors "  ${rel} includes ${target_rel}: ${layer}/ may include only ${allowed_text}\n")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(header ${CMAKE_MATCH_1})
      if(header MATCHES "${host_system_headers}" AND layer IN_LIST no_host_headers)
        string(APPEND errors "  ${rel} includes <${header}>: ${layer}/ must build without SDL, libpng or a browser\n")
      endif()
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "Layer check of ${ROOT} failed:\n${errors}")
endif()
