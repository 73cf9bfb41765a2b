# Compiler settings shared by every target of the project.

option(SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(BUILD_TESTING "Build the tests" ON)
option(BUILD_BENCHMARKS "Build the benchmarks" OFF)

# Unity builds: each target's sources compile in batches of 16 per translation unit, so the shared
# headers are parsed, and their inline code instrumented, once per batch instead of once per file.
# A file that cannot join a batch is marked SKIP_UNITY_BUILD_INCLUSION in its folder, with the reason.
option(PROJECT_UNITY_BUILD "Compile each target's sources in unity batches" ON)
if(PROJECT_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
  # In a batch, GCC takes each file's anonymous namespace for one from a header and warns about every
  # class with a member or base of it; compiled alone, as written, the files raise no such warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Debug CACHE STRING "Build type" FORCE)
endif()

# Source files are UTF-8; every narrow literal becomes GBK bytes in the binary.
add_compile_options(
  -finput-charset=UTF-8
  -fexec-charset=GBK
  -Wall -Wextra
)

if(SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # A sanitizer report needs functions, files and lines: line tables give those. Full debug
  # information (every instrumented inline function's variables, per file) costs a third of the
  # build; turn it on for a debugger session.
  option(SANITIZE_FULL_DEBUG_INFO "Full debug information in the sanitizer build" OFF)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT SANITIZE_FULL_DEBUG_INFO)
    set(CMAKE_C_FLAGS_DEBUG "-g1")
    set(CMAKE_CXX_FLAGS_DEBUG "-g1")
  endif()
  # Programs linked at a fixed address. The sanitizers give every check a record that points at its
  # file name and types, so a position-independent test program or runtime has hundreds of thousands
  # of pointers that the loader must relocate, a page copied for each few hundred, every time it
  # starts: a fifth of a start's time, and the tests start programs over a thousand times a run.
  # Shared libraries and the release build are unchanged.
  add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>")
endif()

# project_optimise_under_sanitizers(<target>): compiles a library that every window and drawing test runs
# through at -O1 in the sanitizer build. At -O0 under the sanitizers its code takes a quarter of those
# tests' time; at -O1 (the level the sanitizers' makers advise) every check stays and the tests run a
# quarter faster, for a few seconds more of compiling. A debugger session (SANITIZE_FULL_DEBUG_INFO)
# keeps -O0.
function(project_optimise_under_sanitizers target)
  if(SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT SANITIZE_FULL_DEBUG_INFO)
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# project_lighter_checks_for_test_sources(<target>): a test program's own sources, in the sanitizer build,
# go without UndefinedBehaviorSanitizer's null and alignment checks, which guard every pointer use and make
# up a third of compiling GoogleTest's assertions, and without its checks of dynamic types (vptr) and of
# pointer arithmetic (pointer-overflow), a further fifth of their code, made for every call through an
# object and every iterator step of the test's own code. A null pointer that test code follows still
# stops the test (AddressSanitizer reports the fault with its stack), as does a pointer stepped outside
# its object and used; the libraries and programs under test keep every check. Their memory checks are
# calls into AddressSanitizer's runtime instead of checks written out in place: the same checks, a tenth
# less code to generate, and test code is not where the time of a test goes. A debugger session
# (SANITIZE_FULL_DEBUG_INFO) keeps them in the tests too.
function(project_lighter_checks_for_test_sources target)
  if(SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT SANITIZE_FULL_DEBUG_INFO)
    target_compile_options(${target} PRIVATE -fno-sanitize=null,alignment,vptr,pointer-overflow
                                             --param=asan-instrumentation-with-call-threshold=0)
  endif()
endfunction()

# mold links the many shared libraries and test programs several times faster than the default linker.
find_program(PROJECT_MOLD mold)
if(PROJECT_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# Every project library is shared: compat and the services hold process-wide state
# (window manager, log, catalogue) that must exist once even when a plug-in loads them too.
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
