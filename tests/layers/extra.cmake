# The seam between the game and its hosts, held by the build: the layer
# check refuses the includes it should (on small trees), and the game links
# with nothing but the machine below it (no SDL, no libpng).
add_test(NAME layers_refuse_includes_across_the_seam
  COMMAND ${CMAKE_COMMAND} -DCHECK=${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/layer-cases -P ${CMAKE_CURRENT_LIST_DIR}/layer_cases.cmake)
add_executable(game_links_alone ${CMAKE_CURRENT_LIST_DIR}/alone/game_links_alone.cpp)
target_link_libraries(game_links_alone PRIVATE snaphit_game)
add_test(NAME layers_game_links_with_the_machine_alone COMMAND game_links_alone)
