# One test executable per folder, registered with CTest a suite, or a few short suites, to a test.
include(CTest)

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(${CMAKE_CURRENT_LIST_DIR}/TestSuites.cmake)
endif()

# Every test runs through this launcher, which gives it a temporary folder of its own (TMPDIR) and
# removes it when the test passes, so a run of the suite leaves nothing behind in the system's /tmp.
set(PROJECT_TEST_LAUNCHER ${CMAKE_SOURCE_DIR}/tests/support/in-own-temp-folder)

# The sample tree the tests read and copy into their roots: the sample's own files, copied anew at every
# build, so that what a run of the programs left in the checkout's sample/ (used as KVROOT) never
# reaches a test. Tests name it through PROJECT_TEST_SAMPLE_DIR, never through the source folder.
set(PROJECT_TEST_SAMPLE_DIR ${CMAKE_BINARY_DIR}/test-sample)
if(BUILD_TESTING)
  add_custom_target(test_sample ALL
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/copy-sample --replace ${CMAKE_SOURCE_DIR}/sample ${PROJECT_TEST_SAMPLE_DIR}
    COMMENT "Copying the sample's own files for the tests"
    VERBATIM)
endif()

# project_add_tests(<name> SOURCES <files...> LIBS <targets...>)
function(project_add_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  project_lighter_checks_for_test_sources(${name})
  add_dependencies(${name} test_sample)
  target_compile_definitions(${name} PRIVATE PROJECT_TEST_SAMPLE_DIR="${PROJECT_TEST_SAMPLE_DIR}")
  # A test may use a library only through what it registers when it loads (window classes, the message
  # box runner): every library named here stays a dependency of the program, in every build type.
  target_link_options(${name} PRIVATE -Wl,--no-as-needed)
  project_add_test_suites(${name} LAUNCHER ${PROJECT_TEST_LAUNCHER}
    ENVIRONMENT PROJECT_SOURCE_DIR=${CMAKE_SOURCE_DIR} PROJECT_BINARY_DIR=${CMAKE_BINARY_DIR}
                PROJECT_TEST_SAMPLE_DIR=${PROJECT_TEST_SAMPLE_DIR})
endfunction()
