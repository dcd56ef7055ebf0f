# The sealing command of the authoring tool is tested together with the
# readers it must satisfy.
target_sources(test_game_data PRIVATE ${CMAKE_SOURCE_DIR}/tools/make/seal.cpp ${CMAKE_SOURCE_DIR}/tools/make/output_file.cpp)

# Damaged data files run against a copy of the game and its machine built with
# AddressSanitizer and UndefinedBehaviorSanitizer, so an access outside a
# buffer fails the test instead of passing by luck.
# _GLIBCXX_SANITIZE_VECTOR makes the space between a vector's size and its
# capacity count as outside it (fileBuffer is reused at many sizes).
set(SNAPHIT_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
# The simulated host comes along: the loaders run on the test rig.
add_library(snaphit_core_san STATIC EXCLUDE_FROM_ALL ${SNAPHIT_MACHINE_SOURCES} ${SNAPHIT_GAME_SOURCES}
            ${SNAPHIT_SIM_SOURCES} ${SNAPHIT_SRC}/png/png_write.cpp)
target_include_directories(snaphit_core_san PUBLIC ${SNAPHIT_SRC})
target_link_libraries(snaphit_core_san PUBLIC PNG::PNG)
target_compile_options(snaphit_core_san PUBLIC ${SNAPHIT_SANITIZE} -O1)
target_compile_definitions(snaphit_core_san PUBLIC _GLIBCXX_SANITIZE_VECTOR)
target_link_options(snaphit_core_san PUBLIC ${SNAPHIT_SANITIZE})

add_executable(test_game_data_malformed ${CMAKE_CURRENT_LIST_DIR}/malformed/corpus_test.cpp)
target_link_libraries(test_game_data_malformed PRIVATE snaphit_core_san GTest::gtest GTest::gtest_main)
target_include_directories(test_game_data_malformed PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                           ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tools)
gtest_discover_tests(test_game_data_malformed DISCOVERY_TIMEOUT 60)
