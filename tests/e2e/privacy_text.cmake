# robocity privacy-text seal|open through the executable: a seeded seal is reproducible and
# an unseeded one is not, open gives the plain text back, a wrong pass phrase or bad usage
# fails with its exit status, and the shipped file opens to the committed policy with the
# shipped pass phrase.
#   cmake -DROBOCITY=exe -DSOURCE_DIR=dir -DWORK_DIR=dir -P privacy_text.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(plain "${WORK_DIR}/plain.txt")
file(WRITE "${plain}" "Privacy policy — ünïcode ✓\nSecond line.\n")
file(WRITE "${WORK_DIR}/phrase" "Ab12Cd34Ef56Gh78\n")
file(WRITE "${WORK_DIR}/wrong" "Ab12Cd34Ef56Gh79\n")

function(run name expect_exit input)
  execute_process(COMMAND "${ROBOCITY}" privacy-text ${ARGN}
    INPUT_FILE "${input}" OUTPUT_FILE "${WORK_DIR}/${name}.out" ERROR_VARIABLE err
    RESULT_VARIABLE rc)
  if(NOT rc STREQUAL "${expect_exit}")
    message(FATAL_ERROR "privacy-text ${ARGN}: exit ${rc}, expected ${expect_exit}\n${err}")
  endif()
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(same a b expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${a}" "${b}" RESULT_VARIABLE rc)
  if((expect AND NOT rc EQUAL 0) OR (NOT expect AND rc EQUAL 0))
    message(FATAL_ERROR "${a} and ${b}: compare_files gave ${rc}")
  endif()
endfunction()

set(phrase --passphrase-file "${WORK_DIR}/phrase")
run(seeded1 0 "${plain}" seal ${phrase} --seed 5)
run(seeded2 0 "${plain}" seal ${phrase} --seed 5)
same("${WORK_DIR}/seeded1.out" "${WORK_DIR}/seeded2.out" TRUE)
run(random1 0 "${plain}" seal ${phrase})
run(random2 0 "${plain}" seal ${phrase})
same("${WORK_DIR}/random1.out" "${WORK_DIR}/random2.out" FALSE)

run(opened 0 "${WORK_DIR}/seeded1.out" open ${phrase})
same("${WORK_DIR}/opened.out" "${plain}" TRUE)
run(random_opened 0 "${WORK_DIR}/random1.out" open ${phrase})
same("${WORK_DIR}/random_opened.out" "${plain}" TRUE)

run(wrong 1 "${WORK_DIR}/seeded1.out" open --passphrase-file "${WORK_DIR}/wrong")
if(NOT err MATCHES "cannot open the privacy text: bad padding")
  message(FATAL_ERROR "wrong pass phrase: stderr was\n${err}")
endif()
if(err MATCHES "Ab12Cd34")
  message(FATAL_ERROR "the pass phrase reached stderr:\n${err}")
endif()
run(no_phrase 2 "${plain}" seal)
run(bad_seed 2 "${plain}" seal ${phrase} --seed -1)
run(missing_phrase 1 "${plain}" open --passphrase-file "${WORK_DIR}/none")

# A text that could not be written is a failure with a reason: a full disk, a closed output.
foreach(mode seal open)
  set(input "${plain}")
  if(mode STREQUAL "open")
    set(input "${WORK_DIR}/seeded1.out")
  endif()
  execute_process(COMMAND "${ROBOCITY}" privacy-text ${mode} ${phrase}
    INPUT_FILE "${input}" OUTPUT_FILE /dev/full ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot write the .* text to the standard output")
    message(FATAL_ERROR "${mode} to /dev/full: exit ${rc}\n${err}")
  endif()
  execute_process(COMMAND sh -c "exec \"$0\" privacy-text ${mode} --passphrase-file \"$1\" <\"$2\" >&-"
    "${ROBOCITY}" "${WORK_DIR}/phrase" "${input}" ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot write the .* text to the standard output")
    message(FATAL_ERROR "${mode} to a closed output: exit ${rc}\n${err}")
  endif()
endforeach()

# The pass-phrase file is read up to 4 KB: an endless one is refused, not read for ever.
run(endless_phrase 1 "${plain}" seal --passphrase-file /dev/zero)
if(NOT err MATCHES "is larger than 4 KB")
  message(FATAL_ERROR "endless pass-phrase file: stderr was\n${err}")
endif()

# The shipped policy with the shipped pass phrase.
file(READ "${SOURCE_DIR}/assets/config/privacy.json" config)
string(JSON shipped GET "${config}" passPhrase)
file(WRITE "${WORK_DIR}/shipped_phrase" "${shipped}\n")
run(shipped 0 "${SOURCE_DIR}/assets/data/robocity/UserContent.txt" open
    --passphrase-file "${WORK_DIR}/shipped_phrase")
same("${WORK_DIR}/shipped.out" "${SOURCE_DIR}/tools/privacy/UserContent.txt" TRUE)
