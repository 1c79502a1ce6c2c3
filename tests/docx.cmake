# The DOCX document opened by the programs its readers use: Python's zipfile,
# python3-docx, and LibreOffice converting it to PDF read back by pdftotext.
add_executable(docx_sample ${CMAKE_CURRENT_SOURCE_DIR}/clients/docx_sample.cpp)
target_link_libraries(docx_sample PRIVATE tarnwick_core)

foreach(check zip python_docx libreoffice)
  add_test(NAME docx_client_${check}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/clients/docx_${check}_check.py
            $<TARGET_FILE:docx_sample>)
endforeach()
# No bytecode beside the sources.
set_tests_properties(docx_client_zip docx_client_python_docx docx_client_libreoffice
  PROPERTIES ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
set_tests_properties(docx_client_zip docx_client_python_docx PROPERTIES TIMEOUT 30)
# LibreOffice starts in a new profile: ten seconds alone, up to a minute under
# the load of a whole `make test`.
set_tests_properties(docx_client_libreoffice PROPERTIES TIMEOUT 180)
