# The command-line tests run the built runner.
add_dependencies(test_machine snaphit-run)
