# The developer dump of the sample project: it prints the model and nothing
# on standard error, and two runs over the same project print the same bytes.
add_test(NAME unit.dump_sample_project_is_stable
  COMMAND ${CMAKE_COMMAND}
    -DDUMP=$<TARGET_FILE:tarnwick-dump>
    -DPROJECT=${CMAKE_SOURCE_DIR}/examples/order-service
    -DOUT=${CMAKE_CURRENT_BINARY_DIR}/dump
    -P ${CMAKE_CURRENT_SOURCE_DIR}/clients/dump_twice.cmake)
set_tests_properties(unit.dump_sample_project_is_stable PROPERTIES TIMEOUT 30)

# The developer dump tells on standard error why each XML file was left out;
# tarnwick-generate, as the product, says nothing of them.
add_test(NAME unit.dump_tells_why_files_were_left_out
  COMMAND ${TARNWICK_TEST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/clients/dump_rejections_check.py
          $<TARGET_FILE:tarnwick-dump> $<TARGET_FILE:tarnwick-generate> ${CMAKE_CURRENT_BINARY_DIR}/dump-rejections)
set_tests_properties(unit.dump_tells_why_files_were_left_out PROPERTIES
  ENVIRONMENT PYTHONDONTWRITEBYTECODE=1 TIMEOUT 30)
tarnwick_test_needs(TESTS unit.dump_tells_why_files_were_left_out PYTHON)

if(NOT TARNWICK_CLIENT_TESTS)
  return()
endif()

# The four documents of the sample project, written by tarnwick-generate into
# a copy of it, for the checks with real clients below.
set(tarnwick_sample_copy ${CMAKE_CURRENT_BINARY_DIR}/sample/order-service)
add_test(NAME client.sample_generate
  COMMAND ${TARNWICK_ISOLATED_HOME} ${CMAKE_COMMAND}
    -DGENERATE=$<TARGET_FILE:tarnwick-generate>
    -DSOURCE=${CMAKE_SOURCE_DIR}/examples/order-service
    -DCOPY=${tarnwick_sample_copy}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/clients/generate_sample.cmake)
set_tests_properties(client.sample_generate PROPERTIES FIXTURES_SETUP sample_documents TIMEOUT 30)

find_program(TARNWICK_CMARK cmark)
add_test(NAME client.sample_markdown_in_cmark
  COMMAND ${TARNWICK_ISOLATED_HOME} ${TARNWICK_TEST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/clients/sample_markdown_check.py
          ${TARNWICK_CMARK} ${tarnwick_sample_copy})
set_tests_properties(client.sample_markdown_in_cmark PROPERTIES FIXTURES_REQUIRED sample_documents TIMEOUT 30)
tarnwick_test_needs(TESTS client.sample_markdown_in_cmark PROGRAMS cmark PYTHON)

add_test(NAME client.sample_docx_in_python_docx_and_libreoffice
  COMMAND ${TARNWICK_ISOLATED_HOME} ${TARNWICK_TEST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/clients/sample_docx_check.py
          ${tarnwick_sample_copy})
set_tests_properties(client.sample_docx_in_python_docx_and_libreoffice PROPERTIES
  FIXTURES_REQUIRED sample_documents ENVIRONMENT PYTHONDONTWRITEBYTECODE=1 TIMEOUT 180 LABELS slow)
tarnwick_test_needs(TESTS client.sample_docx_in_python_docx_and_libreoffice PROGRAMS soffice pdftotext
  PYTHON_MODULES docx)

# tarnwick-generate under a file-size limit and under address-space limits,
# on a synthetic project too large for them: it answers with a text. The
# sanitizers reserve terabytes of address space, so that build leaves it out.
if(NOT TARNWICK_SANITIZE)
  add_test(NAME client.generate_under_process_limits
    COMMAND ${TARNWICK_ISOLATED_HOME} ${TARNWICK_TEST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/clients/tool_limits_check.py
            $<TARGET_FILE:tarnwick-generate> ${CMAKE_SOURCE_DIR}/bench/make_project.py
            ${CMAKE_CURRENT_BINARY_DIR}/process-limits)
  set_tests_properties(client.generate_under_process_limits PROPERTIES
    ENVIRONMENT PYTHONDONTWRITEBYTECODE=1 TIMEOUT 120 LABELS slow)
  tarnwick_test_needs(TESTS client.generate_under_process_limits PYTHON)
endif()
