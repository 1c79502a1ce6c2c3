# Real-client checks of the HTML report and the Markdown document, on the
# sample project that tests/clients/html_sample.cpp builds in code: the report
# in Debian's Chromium through playwright-core (tests/browser, installed with
# `npm ci --prefix tests/browser`), offline and with the highlighter's files
# served from the npm package, its pinned highlighter files against the npm
# package, and the Markdown through cmark; and the report of a project of
# several hundred flows (html_sample --long) in Chromium, for far cards.

add_executable(html_sample ${CMAKE_CURRENT_SOURCE_DIR}/clients/html_sample.cpp)
target_link_libraries(html_sample PRIVATE tarnwick_core)

find_program(TARNWICK_NODE node)
find_program(TARNWICK_CMARK cmark)
set(tarnwick_browser_modules ${CMAKE_CURRENT_SOURCE_DIR}/browser/node_modules)

set(html_sample_report ${CMAKE_CURRENT_BINARY_DIR}/html_sample_report.html)
set(html_long_report ${CMAKE_CURRENT_BINARY_DIR}/html_long_report.html)
set(markdown_sample_document ${CMAKE_CURRENT_BINARY_DIR}/markdown_sample_document.md)

add_test(NAME client.html_sample_report
  COMMAND ${TARNWICK_ISOLATED_HOME} $<TARGET_FILE:html_sample> ${html_sample_report})
set_tests_properties(client.html_sample_report PROPERTIES FIXTURES_SETUP html_sample_report TIMEOUT 30)

add_test(NAME client.html_report_browser
  COMMAND ${TARNWICK_ISOLATED_HOME} ${TARNWICK_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/browser/report_test.mjs
          ${html_sample_report}
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/browser)
set_tests_properties(client.html_report_browser PROPERTIES FIXTURES_REQUIRED html_sample_report TIMEOUT 90)
set_property(TEST client.html_report_browser APPEND PROPERTY LABELS slow)
tarnwick_test_needs(TESTS client.html_report_browser PROGRAMS node chromium
  PATHS ${tarnwick_browser_modules}/playwright-core)

add_test(NAME client.html_long_report
  COMMAND ${TARNWICK_ISOLATED_HOME} $<TARGET_FILE:html_sample> --long ${html_long_report})
set_tests_properties(client.html_long_report PROPERTIES FIXTURES_SETUP html_long_report TIMEOUT 30)

add_test(NAME client.html_long_report_browser
  COMMAND ${TARNWICK_ISOLATED_HOME} ${TARNWICK_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/browser/long_report_test.mjs
          ${html_long_report}
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/browser)
set_tests_properties(client.html_long_report_browser PROPERTIES FIXTURES_REQUIRED html_long_report TIMEOUT 300)
set_property(TEST client.html_long_report_browser APPEND PROPERTY LABELS slow)
tarnwick_test_needs(TESTS client.html_long_report_browser PROGRAMS node chromium pdftotext
  PATHS ${tarnwick_browser_modules}/playwright-core)

add_test(NAME client.html_report_highlighter
  COMMAND ${TARNWICK_ISOLATED_HOME} ${TARNWICK_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/browser/highlighter_test.mjs
          ${html_sample_report}
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/browser)
set_tests_properties(client.html_report_highlighter PROPERTIES FIXTURES_REQUIRED html_sample_report TIMEOUT 90)
set_property(TEST client.html_report_highlighter APPEND PROPERTY LABELS slow)
tarnwick_test_needs(TESTS client.html_report_highlighter PROGRAMS node chromium
  PATHS ${tarnwick_browser_modules}/playwright-core ${tarnwick_browser_modules}/prismjs)

add_test(NAME client.html_report_integrity
  COMMAND ${TARNWICK_ISOLATED_HOME} ${TARNWICK_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/browser/integrity_test.mjs
          ${html_sample_report}
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/browser)
set_tests_properties(client.html_report_integrity PROPERTIES FIXTURES_REQUIRED html_sample_report TIMEOUT 30)
tarnwick_test_needs(TESTS client.html_report_integrity PROGRAMS node PATHS ${tarnwick_browser_modules}/prismjs)

add_test(NAME client.markdown_sample_document
  COMMAND ${TARNWICK_ISOLATED_HOME} $<TARGET_FILE:html_sample> --markdown ${markdown_sample_document})
set_tests_properties(client.markdown_sample_document PROPERTIES FIXTURES_SETUP markdown_sample_document TIMEOUT 30)

add_test(NAME client.markdown_cmark
  COMMAND ${TARNWICK_ISOLATED_HOME} ${TARNWICK_TEST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/clients/markdown_cmark_check.py
          ${TARNWICK_CMARK} ${markdown_sample_document})
set_tests_properties(client.markdown_cmark PROPERTIES FIXTURES_REQUIRED markdown_sample_document TIMEOUT 30)
tarnwick_test_needs(TESTS client.markdown_cmark PROGRAMS cmark PYTHON)
