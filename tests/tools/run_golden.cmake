# Runs pelmo-cli once and compares its exit code, standard output and
# standard error with the expected ones.
#   -DCLI=program -DEMULATOR=runner (may be empty) -DARGS=a|b|c -DEXPECT_EXIT=n
#   -DGOLDEN_OUT=file -DGOLDEN_ERR=file (optional) -DACTUAL=prefix for the actual output
string(REPLACE "|" ";" args "${ARGS}")
if(EMULATOR)
  set(command ${EMULATOR} ${CLI})
else()
  set(command ${CLI})
endif()
execute_process(COMMAND ${command} ${args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# Windows consoles may add carriage returns; the reports themselves have none.
string(REPLACE "\r" "" out "${out}")
string(REPLACE "\r" "" err "${err}")
file(WRITE "${ACTUAL}.out" "${out}")
file(WRITE "${ACTUAL}.err" "${err}")
if(NOT "${rc}" STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "exit code ${rc}, expected ${EXPECT_EXIT}\nstdout:\n${out}\nstderr:\n${err}")
endif()
file(READ "${GOLDEN_OUT}" want_out)
if(NOT out STREQUAL want_out)
  message(FATAL_ERROR "standard output differs from ${GOLDEN_OUT}; actual output in ${ACTUAL}.out")
endif()
if(GOLDEN_ERR)
  file(READ "${GOLDEN_ERR}" want_err)
  if(NOT err STREQUAL want_err)
    message(FATAL_ERROR "standard error differs from ${GOLDEN_ERR}; actual in ${ACTUAL}.err:\n${err}")
  endif()
endif()
