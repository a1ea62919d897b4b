# Runs robocity once (or a chain of scenario scripts on one data directory) and checks its
# exit status and output. Used by the end-to-end tests:
#   cmake -DROBOCITY=exe -DDATA_DIR=dir [-DSCRIPT=file -DASSETS=dir]
#         [-DARGS=a|b|c -DEXPECT_EXIT=n -DEXPECT_STDERR=text|text -DEXPECT_STDOUT=text|text]
#         -P run_scenario.cmake
# A script states what it expects in comment lines of its own:
#   # e2e-exit: N          exit status (default 0)
#   # e2e-stderr: TEXT     stderr contains TEXT (one line each)
#   # e2e-stdout: TEXT     stdout contains TEXT; @ASSETS@ stands for the assets folder
#   # e2e-no-stdout: TEXT  stdout does not contain TEXT
#   # e2e-args: ARGS       more options for robocity
#   # e2e-then: FILE       then run FILE (relative to the script) on the same data directory
# The data directory is emptied first, so every test starts from a fresh store.

# -DTEST_TYPES=1 (with the test host robocity_e2e) registers the fixture scenes' types.

cmake_minimum_required(VERSION 3.25)

set(test_types)
if(TEST_TYPES)
  set(test_types --test-types)
endif()

function(check_output label rc out err expect_exit stdout_has stdout_lacks stderr_has)
  if(NOT "${rc}" STREQUAL "${expect_exit}")
    message(FATAL_ERROR "${label}: exit status ${rc}, expected ${expect_exit}\n"
                        "--- stdout\n${out}--- stderr\n${err}")
  endif()
  foreach(text IN LISTS stderr_has)
    string(FIND "${err}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${label}: stderr lacks '${text}'\n--- stderr\n${err}")
    endif()
  endforeach()
  foreach(text IN LISTS stdout_has)
    string(FIND "${out}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${label}: stdout lacks '${text}'\n--- stdout\n${out}")
    endif()
  endforeach()
  foreach(text IN LISTS stdout_lacks)
    string(FIND "${out}" "${text}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${label}: stdout has '${text}'\n--- stdout\n${out}")
    endif()
  endforeach()
endfunction()

function(run_script script)
  file(STRINGS "${script}" directives REGEX "^# e2e-")
  set(expect_exit 0)
  set(stdout_has "")
  set(stdout_lacks "")
  set(stderr_has "")
  set(extra "")
  set(then "")
  foreach(d IN LISTS directives)
    string(REPLACE "@ASSETS@" "${ASSETS}" d "${d}")
    if(d MATCHES "^# e2e-exit: *([0-9]+)")
      set(expect_exit ${CMAKE_MATCH_1})
    elseif(d MATCHES "^# e2e-stderr: (.*)$")
      list(APPEND stderr_has "${CMAKE_MATCH_1}")
    elseif(d MATCHES "^# e2e-stdout: (.*)$")
      list(APPEND stdout_has "${CMAKE_MATCH_1}")
    elseif(d MATCHES "^# e2e-no-stdout: (.*)$")
      list(APPEND stdout_lacks "${CMAKE_MATCH_1}")
    elseif(d MATCHES "^# e2e-args: (.*)$")
      separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
      list(APPEND extra ${more})
    elseif(d MATCHES "^# e2e-then: (.*)$")
      get_filename_component(dir "${script}" DIRECTORY)
      list(APPEND then "${dir}/${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "${script}: unknown directive '${d}'")
    endif()
  endforeach()
  execute_process(
    COMMAND "${ROBOCITY}" --headless --script "${script}" --data-dir "${DATA_DIR}"
            --assets "${ASSETS}" ${test_types} ${extra}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  check_output("${script}" "${rc}" "${out}" "${err}" "${expect_exit}" "${stdout_has}"
               "${stdout_lacks}" "${stderr_has}")
  foreach(next IN LISTS then)
    run_script("${next}")
  endforeach()
endfunction()

file(REMOVE_RECURSE "${DATA_DIR}")
if(DEFINED SCRIPT)
  run_script("${SCRIPT}")
else()
  string(REPLACE "|" ";" args "${ARGS}")
  string(REPLACE "|" ";" stderr_has "${EXPECT_STDERR}")
  string(REPLACE "|" ";" stdout_has "${EXPECT_STDOUT}")
  if(NOT DEFINED EXPECT_EXIT)
    set(EXPECT_EXIT 0)
  endif()
  execute_process(COMMAND "${ROBOCITY}" ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  check_output("robocity ${args}" "${rc}" "${out}" "${err}" "${EXPECT_EXIT}" "${stdout_has}" ""
               "${stderr_has}")
endif()
