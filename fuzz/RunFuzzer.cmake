# Runs one libFuzzer target for a minute on a fresh copy of its seed corpus.
# Arguments: FUZZER (the program), SEEDS (the seed folder), CORPUS (the copy).
file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS})
file(GLOB seeds ${SEEDS}/*)
file(COPY ${seeds} DESTINATION ${CORPUS})
execute_process(
  COMMAND ${FUZZER} -max_total_time=60 -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 ${CORPUS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} stopped with ${result}")
endif()
