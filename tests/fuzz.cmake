# The libFuzzer target over the project scan and the four writers, and its
# bounded run under CTest (with TARNWICK_FUZZ, clang only; with
# TARNWICK_SANITIZE too it runs under AddressSanitizer and
# UndefinedBehaviorSanitizer). New inputs go to a corpus folder in the build
# tree; the committed seeds stay as they are.
if(TARNWICK_FUZZ)
  add_executable(tarnwick_fuzz ${CMAKE_SOURCE_DIR}/fuzz/scan_fuzzer.cpp)
  target_link_libraries(tarnwick_fuzz PRIVATE tarnwick_core ZLIB::ZLIB)
  target_link_options(tarnwick_fuzz PRIVATE -fsanitize=fuzzer)

  set(TARNWICK_FUZZ_SECONDS 60 CACHE STRING "How long the fuzz test runs")
  set(tarnwick_fuzz_corpus ${CMAKE_BINARY_DIR}/fuzz-corpus)
  add_test(NAME fuzz.scan_and_writers
    COMMAND sh -c "mkdir -p \"$1\" && exec \"$2\" -max_total_time=$3 -timeout=20 -rss_limit_mb=2048 \
-max_len=65536 -dict=\"$4\" -print_final_stats=1 \"$1\" \"$5\""
            fuzz ${tarnwick_fuzz_corpus} $<TARGET_FILE:tarnwick_fuzz> ${TARNWICK_FUZZ_SECONDS}
            ${CMAKE_SOURCE_DIR}/fuzz/xml.dict ${CMAKE_SOURCE_DIR}/fuzz/corpus)
  # The fuzzing time, and time for the last input (-timeout) and the final report.
  math(EXPR tarnwick_fuzz_timeout "${TARNWICK_FUZZ_SECONDS} + 60")
  set_tests_properties(fuzz.scan_and_writers PROPERTIES TIMEOUT ${tarnwick_fuzz_timeout})
endif()
