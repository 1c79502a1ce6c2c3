# The DOCX document opened by the programs its readers use: Python's zipfile,
# python3-docx, and LibreOffice converting it to PDF read back by pdftotext.
add_executable(docx_sample ${CMAKE_CURRENT_SOURCE_DIR}/clients/docx_sample.cpp)
target_link_libraries(docx_sample PRIVATE tarnwick_core)

foreach(check zip python_docx libreoffice)
  add_test(NAME client.docx_${check}
    COMMAND ${TARNWICK_ISOLATED_HOME} ${TARNWICK_TEST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/clients/docx_${check}_check.py
            $<TARGET_FILE:docx_sample>)
endforeach()
# No bytecode beside the sources.
set_tests_properties(client.docx_zip client.docx_python_docx client.docx_libreoffice
  PROPERTIES ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
set_tests_properties(client.docx_zip client.docx_python_docx PROPERTIES TIMEOUT 30)
# LibreOffice starts in a new profile: ten seconds alone, up to a minute under
# the load of a whole `make test`.
set_tests_properties(client.docx_libreoffice PROPERTIES TIMEOUT 180)
set_property(TEST client.docx_libreoffice APPEND PROPERTY LABELS slow)
tarnwick_test_needs(TESTS client.docx_zip PYTHON)
tarnwick_test_needs(TESTS client.docx_python_docx PYTHON_MODULES docx)
tarnwick_test_needs(TESTS client.docx_libreoffice PROGRAMS soffice pdftotext PYTHON)
