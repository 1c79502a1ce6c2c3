# Window tests: the real executable under Xvfb, driven with real X input
# events, plus checks of the page's texts, the icons, the Windows resources
# and the installed files.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TARNWICK_TEST_PYTHON /usr/bin/python3)
if(NOT EXISTS ${TARNWICK_TEST_PYTHON})
  set(TARNWICK_TEST_PYTHON ${Python3_EXECUTABLE})
endif()
set(tarnwick_window_dir ${CMAKE_CURRENT_SOURCE_DIR}/window)

add_test(NAME window_page_texts
  COMMAND ${TARNWICK_TEST_PYTHON} ${tarnwick_window_dir}/page_texts_test.py ${CMAKE_SOURCE_DIR}/dist/index.html)
add_test(NAME window_icons
  COMMAND ${TARNWICK_TEST_PYTHON} ${tarnwick_window_dir}/icons_test.py ${CMAKE_SOURCE_DIR}/icons)
set_tests_properties(window_page_texts window_icons PROPERTIES TIMEOUT 30)

find_program(TARNWICK_WINDRES x86_64-w64-mingw32-windres)
if(TARNWICK_WINDRES)
  add_test(NAME window_windows_resources
    COMMAND ${TARNWICK_TEST_PYTHON} ${tarnwick_window_dir}/resources_test.py ${TARNWICK_WINDRES}
            ${CMAKE_BINARY_DIR}/generated/main/tarnwick.rc ${PROJECT_VERSION} ${CMAKE_CURRENT_BINARY_DIR}/window-resources)
  set_tests_properties(window_windows_resources PROPERTIES TIMEOUT 30)
endif()

# The window tests drive tarnwick_probed, the program with the test probe.
if(TARGET tarnwick AND TARGET tarnwick_probed)
  find_package(X11 REQUIRED)
  add_executable(tarnwick_close_window ${tarnwick_window_dir}/close_window.c)
  target_link_libraries(tarnwick_close_window PRIVATE X11::X11)

  set(tarnwick_window_artifacts ${CMAKE_BINARY_DIR}/test-artifacts/window)
  foreach(case geometry generate failures theme_restart context_menu navigation_and_drop folder_picker
               folder_picker_undecodable bridge
               no_display)
    add_test(NAME window_${case}
      COMMAND ${TARNWICK_TEST_PYTHON} ${tarnwick_window_dir}/window_test.py ${case}
              --app $<TARGET_FILE:tarnwick_probed>
              --close-helper $<TARGET_FILE:tarnwick_close_window>
              --artifacts ${tarnwick_window_artifacts})
    set_tests_properties(window_${case} PROPERTIES TIMEOUT 90 LABELS window)
  endforeach()

  add_test(NAME window_install
    COMMAND ${TARNWICK_TEST_PYTHON} ${tarnwick_window_dir}/install_test.py ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/window-install)
  set_tests_properties(window_install PROPERTIES TIMEOUT 30)
endif()

# Window tests that judge the screen itself: the working state during a long
# generation, the first frames, a path typed into the folder picker.
if(TARGET tarnwick AND TARGET tarnwick_probed)
  set(tarnwick_screen_artifacts ${CMAKE_BINARY_DIR}/test-artifacts/window-screen)
  foreach(case_and_timeout working_state:120 first_frame:45 picker_typed_path:90)
    string(REPLACE ":" ";" case_and_timeout ${case_and_timeout})
    list(GET case_and_timeout 0 case)
    list(GET case_and_timeout 1 timeout)
    add_test(NAME window_screen_${case}
      COMMAND ${TARNWICK_TEST_PYTHON} ${tarnwick_window_dir}/window_screen_test.py ${case}
              --app $<TARGET_FILE:tarnwick_probed>
              --close-helper $<TARGET_FILE:tarnwick_close_window>
              --artifacts ${tarnwick_screen_artifacts}
              --make-project ${CMAKE_SOURCE_DIR}/bench/make_project.py)
    set_tests_properties(window_screen_${case} PROPERTIES TIMEOUT ${timeout} LABELS window)
  endforeach()

  # Window tests of input: clicks and keys made while a generation runs,
  # the keyboard's way through the page, the theme dots' accessible names.
  foreach(case_and_timeout queued_input:180 keyboard:120 keyboard_themes:90 accessible_names:90)
    string(REPLACE ":" ";" case_and_timeout ${case_and_timeout})
    list(GET case_and_timeout 0 case)
    list(GET case_and_timeout 1 timeout)
    add_test(NAME window_input_${case}
      COMMAND ${TARNWICK_TEST_PYTHON} ${tarnwick_window_dir}/window_input_test.py ${case}
              --app $<TARGET_FILE:tarnwick_probed>
              --close-helper $<TARGET_FILE:tarnwick_close_window>
              --make-project ${CMAKE_SOURCE_DIR}/bench/make_project.py)
    set_tests_properties(window_input_${case} PROPERTIES TIMEOUT ${timeout} LABELS window)
  endforeach()

  # The installed program carries no test probe.
  add_test(NAME window_installed_without_probe
    COMMAND ${TARNWICK_TEST_PYTHON} ${tarnwick_window_dir}/no_probe_test.py ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/window-install-no-probe $<TARGET_FILE:tarnwick_probed>)
  set_tests_properties(window_installed_without_probe PROPERTIES TIMEOUT 30)
endif()
