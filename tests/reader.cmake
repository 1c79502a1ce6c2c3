# The developer dump of the sample project: it prints the model, and two runs
# over the same project print the same bytes.
add_test(NAME reader.dump_sample_project_is_stable
  COMMAND ${CMAKE_COMMAND}
    -DDUMP=$<TARGET_FILE:tarnwick-dump>
    -DPROJECT=${CMAKE_SOURCE_DIR}/examples/order-service
    -DOUT=${CMAKE_CURRENT_BINARY_DIR}/dump
    -P ${CMAKE_CURRENT_SOURCE_DIR}/clients/dump_twice.cmake)
set_tests_properties(reader.dump_sample_project_is_stable PROPERTIES TIMEOUT 30)

# The four documents of the sample project, written by tarnwick-generate into
# a copy of it, for the checks with real clients below.
set(tarnwick_sample_copy ${CMAKE_CURRENT_BINARY_DIR}/sample/order-service)
add_test(NAME sample.generate
  COMMAND ${CMAKE_COMMAND}
    -DGENERATE=$<TARGET_FILE:tarnwick-generate>
    -DSOURCE=${CMAKE_SOURCE_DIR}/examples/order-service
    -DCOPY=${tarnwick_sample_copy}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/clients/generate_sample.cmake)
set_tests_properties(sample.generate PROPERTIES FIXTURES_SETUP sample_documents TIMEOUT 30)

find_program(TARNWICK_CMARK_FOR_SAMPLE cmark REQUIRED)
add_test(NAME sample.markdown_in_cmark
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/clients/sample_markdown_check.py
          ${TARNWICK_CMARK_FOR_SAMPLE} ${tarnwick_sample_copy})
set_tests_properties(sample.markdown_in_cmark PROPERTIES FIXTURES_REQUIRED sample_documents TIMEOUT 30)

add_test(NAME sample.docx_in_python_docx_and_libreoffice
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/clients/sample_docx_check.py ${tarnwick_sample_copy})
set_tests_properties(sample.docx_in_python_docx_and_libreoffice PROPERTIES
  FIXTURES_REQUIRED sample_documents ENVIRONMENT PYTHONDONTWRITEBYTECODE=1 TIMEOUT 180)

# tarnwick-generate under a file-size limit and under address-space limits,
# on a synthetic project too large for them: it answers with a text. The
# sanitizers reserve terabytes of address space, so that build leaves it out.
if(NOT TARNWICK_SANITIZE)
  add_test(NAME reader.generate_under_process_limits
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/clients/tool_limits_check.py
            $<TARGET_FILE:tarnwick-generate> ${CMAKE_SOURCE_DIR}/bench/make_project.py
            ${CMAKE_CURRENT_BINARY_DIR}/process-limits)
  set_tests_properties(reader.generate_under_process_limits PROPERTIES ENVIRONMENT PYTHONDONTWRITEBYTECODE=1 TIMEOUT 120)
endif()
