# The shared host rules are in the library the window and the page link.
target_link_libraries(test_hosts_common PRIVATE snaphit_hosts_common)
