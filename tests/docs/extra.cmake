# The docs name only what is there: every name docs/architecture.md (the
# map a newcomer reads) and docs/runner.md put in backticks is a file of the
# tree or a name in its sources (tests/docs/doc_names.py). The second test
# shows the check seeing names that are not there.
if(DEBIAN_PYTHON)
  set(doc_names ${CMAKE_CURRENT_SOURCE_DIR}/docs/doc_names.py)
  add_test(NAME docs_name_what_is_there
    COMMAND ${DEBIAN_PYTHON} -B ${doc_names} ${CMAKE_SOURCE_DIR}
      ${CMAKE_SOURCE_DIR}/docs/architecture.md ${CMAKE_SOURCE_DIR}/docs/runner.md)
  add_test(NAME docs_names_not_there_are_said
    COMMAND ${DEBIAN_PYTHON} -B ${doc_names} ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/docs/not_there.md)
  set_tests_properties(docs_names_not_there_are_said PROPERTIES PASS_REGULAR_EXPRESSION
    "`hosts::NoSuchPacer`: no such name in the sources\n.*`src/hosts/none.h`: no such file or folder\n.*`nothere.cpp`: no such file")
endif()
