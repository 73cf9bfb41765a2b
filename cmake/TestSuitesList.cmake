# Run after a test program is linked (cmake -P): lists its GoogleTest suites and writes the CTest
# file that registers one test per suite. Inputs: PROGRAM, LAUNCHER, TARGET, OUTPUT, COSTS (a file of
# "<target>/<Suite> <seconds>" lines; a suite named there gets that COST). Each test gets the
# environment that the including file sets in `suite_environment`.
execute_process(
  COMMAND "${LAUNCHER}" "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${PROGRAM} could not list its tests (exit ${status}):\n${errors}")
endif()

# The listing holds "Suite." lines (a typed or parameterised suite adds "  # TypeParam = ...")
# followed by indented case names.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# The known costs of this program's suites.
if(COSTS AND EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" cost_lines REGEX "^${TARGET}/[^ ]+ [0-9.]+$")
  foreach(line IN LISTS cost_lines)
    string(REPLACE " " ";" pair "${line}")
    list(GET pair 0 name)
    list(GET pair 1 seconds)
    set("cost_${name}" "${seconds}")
  endforeach()
endif()

set(content "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([==[${TARGET}/${suite}]==] [==[${LAUNCHER}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${TARGET}/${suite}]==] PROPERTIES ENVIRONMENT \"\${suite_environment}\")\n")
    if(DEFINED "cost_${TARGET}/${suite}")
      string(APPEND content "set_tests_properties([==[${TARGET}/${suite}]==] PROPERTIES COST ${cost_${TARGET}/${suite}})\n")
    endif()
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  string(APPEND content "add_test([==[${TARGET}_HAS_NO_TESTS]==] [==[${TARGET}_HAS_NO_TESTS]==])\n")
endif()
file(WRITE "${OUTPUT}" "${content}")
