# One test executable per folder, registered test by test with CTest.
include(CTest)

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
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
  # Password hashes made by the tests (and the programs they start) take the least cost, so that the
  # suites stay fast; the programs' own default is the sound cost.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT
      "PROJECT_SOURCE_DIR=${CMAKE_SOURCE_DIR}\\;PROJECT_BINARY_DIR=${CMAKE_BINARY_DIR}\\;COMPAT_PASSWORD_COST=minimum")
endfunction()
