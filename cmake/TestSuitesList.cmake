# Run after a test program is linked (cmake -P): lists its GoogleTest suites and writes the CTest
# file that registers them: a long suite as a test of its own, short ones a few to a test. Inputs:
# PROGRAM, LAUNCHER, TARGET, OUTPUT, COSTS (a file of "<target>/<Suite> <seconds>" lines; a suite named
# there gets that cost). Each test gets the environment that the including file sets in
# `suite_environment`.
# A listing runs no test, so a sanitizer build's leak check at its end would only cost time (the
# sanitizers skip an empty option before the colon).
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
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

# A long suite runs in a process of its own. The short ones run a few to a process, since starting a
# sanitizer-built test program costs about a third of a second of CPU of its own (and a fixture's template root,
# made once per process, more): consecutive short suites of the program's list share a process while
# their costs stay within group_seconds, up to group_size of them. A suite not named in COSTS counts as
# unknown_seconds (the file names every suite that takes a while).
set(alone_seconds 30)
set(group_seconds 60)
set(group_size 12)
set(unknown_seconds 4)

set(content "")
set(count 0)
set(group_suites "")
set(group_cost 0)

# Writes one CTest test that runs the given suites in one process, named after the suite, or after
# the first and last of the suites: "<First>..<Last>" holds those two and the short ones between them in
# the program's list (--gtest_list_tests).
function(add_suites_test suites cost)
  list(GET suites 0 name)
  list(LENGTH suites n)
  if(n GREATER 1)
    list(GET suites -1 last)
    string(APPEND name "..${last}")
  endif()
  list(TRANSFORM suites APPEND ".*" OUTPUT_VARIABLE patterns)
  list(JOIN patterns ":" filter)
  string(APPEND content
    "add_test([==[${TARGET}/${name}]==] [==[${LAUNCHER}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${TARGET}/${name}]==] PROPERTIES ENVIRONMENT \"\${suite_environment}\" COST ${cost})\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()

macro(close_group)
  if(group_suites)
    add_suites_test("${group_suites}" ${group_cost})
    set(group_suites "")
    set(group_cost 0)
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(cost ${unknown_seconds})
    if(DEFINED "cost_${TARGET}/${suite}")
      string(REGEX REPLACE "\\..*$" "" cost "${cost_${TARGET}/${suite}}")
    endif()
    if(cost GREATER_EQUAL alone_seconds)
      add_suites_test("${suite}" ${cost})
    else()
      math(EXPR sum "${group_cost} + ${cost}")
      if(sum GREATER group_seconds)
        close_group()
      endif()
      list(APPEND group_suites "${suite}")
      math(EXPR group_cost "${group_cost} + ${cost}")
      list(LENGTH group_suites group_count)
      if(group_count EQUAL group_size)
        close_group()
      endif()
    endif()
    math(EXPR count "${count} + 1")
  endif()
endforeach()
close_group()
if(count EQUAL 0)
  string(APPEND content "add_test([==[${TARGET}_HAS_NO_TESTS]==] [==[${TARGET}_HAS_NO_TESTS]==])\n")
endif()
file(WRITE "${OUTPUT}" "${content}")
