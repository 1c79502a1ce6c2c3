# The developer dump of the sample project: it prints the model, and two runs
# over the same project print the same bytes.
add_test(NAME reader.dump_sample_project_is_stable
  COMMAND ${CMAKE_COMMAND}
    -DDUMP=$<TARGET_FILE:tarnwick-dump>
    -DPROJECT=${CMAKE_SOURCE_DIR}/examples/order-service
    -DOUT=${CMAKE_CURRENT_BINARY_DIR}/dump
    -P ${CMAKE_CURRENT_SOURCE_DIR}/clients/dump_twice.cmake)
