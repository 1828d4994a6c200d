# Helpers shared by every tests/ folder.
#
#   pelmo_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS ui] [STRICT_PLATFORM])
#     one GoogleTest program, registered with CTest as one test. On the Windows
#     build it runs under Wine (CMAKE_CROSSCOMPILING_EMULATOR). STRICT_PLATFORM:
#     any use of the machine's registry key or HID stack fails the test.
#
#   pelmo_no_skips(test ...)
#     for entries that run some of a program's tests in one setting (a locale):
#     a skipped test, or a filter that matched none, fails the entry instead
#     of showing it as passed.
#
#   pelmo_add_fuzzer(NAME name SOURCES f.cpp LIBS ... [CORPUS dir] [SECONDS n])
#     native clang builds only: a libFuzzer target run for a bounded time by CTest.

function(pelmo_add_test)
  cmake_parse_arguments(T "STRICT_PLATFORM" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_STRICT_PLATFORM)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} pelmo_strict_test_main GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  endif()
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "PELMO_SOURCE_DIR=${PROJECT_SOURCE_DIR};PELMO_BINARY_DIR=${PROJECT_BINARY_DIR}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TIMEOUT 600)
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

function(pelmo_no_skips)
  set_tests_properties(${ARGN} PROPERTIES FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\];Running 0 tests")
endfunction()

function(pelmo_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT PELMO_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 15)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}.corpus)
  set(seed "")
  if(F_CORPUS)
    set(seed ${F_CORPUS})
  endif()
  add_test(NAME ${F_NAME}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            sh -c "mkdir -p '${work}' && exec \"$0\" -max_total_time=${F_SECONDS} -timeout=10 -rss_limit_mb=2048 '${work}' ${seed}"
            $<TARGET_FILE:${F_NAME}>)
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
