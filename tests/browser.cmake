# Real-client checks of the HTML report and the Markdown document, on the
# sample project that tests/clients/html_sample.cpp builds in code: the report
# in Debian's Chromium through playwright-core (tests/browser, installed with
# `npm ci --prefix tests/browser`), offline and with the highlighter's files
# served from the npm package, its pinned highlighter files against the npm
# package, and the Markdown through cmark.

add_executable(html_sample ${CMAKE_CURRENT_SOURCE_DIR}/clients/html_sample.cpp)
target_link_libraries(html_sample PRIVATE tarnwick_core)

find_program(TARNWICK_NODE node REQUIRED)
find_program(TARNWICK_CMARK cmark REQUIRED)
set(TARNWICK_DEBIAN_PYTHON /usr/bin/python3)

set(html_sample_report ${CMAKE_CURRENT_BINARY_DIR}/html_sample_report.html)
set(markdown_sample_document ${CMAKE_CURRENT_BINARY_DIR}/markdown_sample_document.md)

add_test(NAME html_sample_report COMMAND html_sample ${html_sample_report})
set_tests_properties(html_sample_report PROPERTIES FIXTURES_SETUP html_sample_report TIMEOUT 30)

add_test(NAME html_report_browser
  COMMAND ${TARNWICK_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/browser/report_test.mjs ${html_sample_report}
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/browser)
set_tests_properties(html_report_browser PROPERTIES FIXTURES_REQUIRED html_sample_report TIMEOUT 90)

add_test(NAME html_report_highlighter
  COMMAND ${TARNWICK_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/browser/highlighter_test.mjs ${html_sample_report}
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/browser)
set_tests_properties(html_report_highlighter PROPERTIES FIXTURES_REQUIRED html_sample_report TIMEOUT 90)

add_test(NAME html_report_integrity
  COMMAND ${TARNWICK_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/browser/integrity_test.mjs ${html_sample_report}
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/browser)
set_tests_properties(html_report_integrity PROPERTIES FIXTURES_REQUIRED html_sample_report TIMEOUT 30)

add_test(NAME markdown_sample_document COMMAND html_sample --markdown ${markdown_sample_document})
set_tests_properties(markdown_sample_document PROPERTIES FIXTURES_SETUP markdown_sample_document TIMEOUT 30)

add_test(NAME markdown_cmark
  COMMAND ${TARNWICK_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/clients/markdown_cmark_check.py
          ${TARNWICK_CMARK} ${markdown_sample_document})
set_tests_properties(markdown_cmark PROPERTIES FIXTURES_REQUIRED markdown_sample_document TIMEOUT 30)
