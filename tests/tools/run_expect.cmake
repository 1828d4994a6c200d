# Runs pelmo-cli once and checks its exit code and its output (standard
# output, then standard error) against a regular expression: a script sees
# both, so a test checks both.
#   -DCLI=program -DEMULATOR=runner (may be empty) -DARGS=a|b|c -DEXPECT_EXIT=n
#   -DPATTERN=regex -DMOUSE=value of PELMO_VIRTUAL_MOUSE (may be empty)
string(REPLACE "|" ";" args "${ARGS}")
if(EMULATOR)
  set(command ${EMULATOR} ${CLI})
else()
  set(command ${CLI})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env "PELMO_VIRTUAL_MOUSE=${MOUSE}" ${command} ${args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r" "" all "${out}${err}")
if(NOT "${rc}" STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "pelmo-cli ${args}: exit code ${rc}, expected ${EXPECT_EXIT}\n${all}")
endif()
if(NOT all MATCHES "${PATTERN}")
  message(FATAL_ERROR "pelmo-cli ${args}: output does not match ${PATTERN}:\n${all}")
endif()
