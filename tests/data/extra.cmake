# The sealing command of the authoring tool is tested together with the
# readers it must satisfy.
target_sources(test_data PRIVATE ${CMAKE_SOURCE_DIR}/tools/make/seal.cpp)
