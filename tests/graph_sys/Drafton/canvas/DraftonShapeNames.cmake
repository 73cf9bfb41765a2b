# Fails when the editor compares a shape kind with a bare number: kinds are spelled by their names
# from graph/ObjectTypes.h.
#   SOURCE_DIR  the checkout
#   SCAN_FILES  optional: check these files instead of the editor's sources
#   EXPECT_REACH  optional, for the control: passes only when the check refuses a line matching this
cmake_minimum_required(VERSION 3.16)

if(NOT SCAN_FILES)
  file(GLOB_RECURSE SCAN_FILES "${SOURCE_DIR}/graph_sys/Drafton/*.h" "${SOURCE_DIR}/graph_sys/Drafton/*.cpp")
endif()
# A shape compared with any number, a tool code with one other than 0 (no tool).
set(pattern "((shape|Shape\\(\\))[ \t]*[!=]=[ \t]*[0-9]+|[Tt]ool[ \t]*[!=]=[ \t]*[1-9])")
set(found "")
foreach(file IN LISTS SCAN_FILES)
  file(STRINGS "${file}" lines REGEX "${pattern}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    list(APPEND found "${file}: ${line}")
  endforeach()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/ReachCheck.cmake")
finish_reach_check("${found}" "shape kinds compared with bare numbers"
                   "every shape kind of the editor is spelled by its name")
