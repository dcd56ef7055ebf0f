# The opening of a game file is the window program's own code.
target_sources(test_programs PRIVATE ${CMAKE_SOURCE_DIR}/src/programs/open_game_file.cpp
  ${CMAKE_SOURCE_DIR}/tools/make/file_reader.cpp)
target_include_directories(test_programs PRIVATE ${CMAKE_SOURCE_DIR}/tools/make ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(test_programs PRIVATE snaphit_game snaphit_hosts_common)
