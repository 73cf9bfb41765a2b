# project_add_test_suites(<target> LAUNCHER <program> [ENVIRONMENT <VAR=value>...])
# Registers the GoogleTest suites of <target> with CTest: a long suite (one named in
# tests/suite-costs.txt) as "<target>/<Suite>", its cases in one process (--gtest_filter=<Suite>.*);
# the short ones a few to a test, "<target>/<First>..<Last>" (the short suites from First to Last in
# the program's list), in one process too. A sanitizer build spends about a third of a second of CPU on starting
# each process, so a process per case, or per short suite, would cost several times the work itself.
# The suites are listed right after <target> is linked (see TestSuitesList.cmake). The costs in
# tests/suite-costs.txt also start the longest suites first on a fresh build (no timings of an earlier
# run yet), so that no core idles beside one long suite at the end.
function(project_add_test_suites target)
  cmake_parse_arguments(ARG "" "LAUNCHER" "ENVIRONMENT" ${ARGN})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "PROGRAM=$<TARGET_FILE:${target}>"
      -D "LAUNCHER=${ARG_LAUNCHER}"
      -D "TARGET=${target}"
      -D "OUTPUT=${list_file}"
      -D "COSTS=${PROJECT_SOURCE_DIR}/tests/suite-costs.txt"
      -P "${PROJECT_SOURCE_DIR}/cmake/TestSuitesList.cmake"
    BYPRODUCTS "${list_file}"
    VERBATIM)
  # CTest reads the list when it starts; a target not built yet has no suites to run.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include_file}"
    "set(suite_environment [==[${ARG_ENVIRONMENT}]==])\n"
    "if(EXISTS \"${list_file}\")\n"
    "  include(\"${list_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
