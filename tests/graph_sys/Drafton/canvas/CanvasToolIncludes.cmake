# Fails when a tool source includes the canvas's header (Drafton/ViewWnd.h), directly or through
# another header of the editor (a room's header): a tool asks the canvas only what its room's
# interface offers (canvas/src/ToolCanvas.h and the interface beside the tool), never the canvas.
# A tool source is a file of the canvas's sources that declares a tool class or defines one of its
# members; the tools are the classes derived from CCanvasTool (ReachCheck.cmake).
#   SOURCE_DIR  the checkout
#   SCAN_FILES  optional: check these files instead of the canvas's sources
#   EXPECT_REACH  optional, for the control: passes only when the check refuses a reach matching this
cmake_minimum_required(VERSION 3.16)

include("${CMAKE_CURRENT_LIST_DIR}/ReachCheck.cmake")
find_canvas_tool_classes(tools)
list(REMOVE_ITEM tools CCanvasTool)
string(REPLACE ";" "|" tool_names "${tools}")

if(NOT SCAN_FILES)
  file(GLOB_RECURSE SCAN_FILES "${SOURCE_DIR}/graph_sys/Drafton/canvas/src/*.h"
       "${SOURCE_DIR}/graph_sys/Drafton/canvas/src/*.cpp")
endif()

# Where a quoted include is looked for after the including file's own folder.
file(GLOB include_dirs LIST_DIRECTORIES true "${SOURCE_DIR}/graph_sys/Drafton/*/include")
list(APPEND include_dirs "${SOURCE_DIR}/graph_sys/Drafton/canvas/src" "${SOURCE_DIR}/graph_sys/Drafton/canvas/res")

# Sets out to the include chain from file to ViewWnd.h ("A.h -> ViewWnd.h"), or to "" when none.
# seen names the files already followed.
function(chain_to_canvas file out seen)
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${file}" lines REGEX "^#include \"[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
    get_filename_component(leaf "${name}" NAME)
    if(leaf STREQUAL "ViewWnd.h")
      set(${out} "ViewWnd.h" PARENT_SCOPE)
      return()
    endif()
    set(found_file "")
    foreach(base IN ITEMS "${dir}" ${include_dirs})
      if(EXISTS "${base}/${name}")
        get_filename_component(found_file "${base}/${name}" ABSOLUTE)
        break()
      endif()
    endforeach()
    if(NOT found_file OR found_file IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${found_file}")
    chain_to_canvas("${found_file}" chain "${seen}")
    if(chain)
      set(${out} "${leaf} -> ${chain}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(found "")
set(sources_checked 0)
foreach(file IN LISTS SCAN_FILES)
  file(STRINGS "${file}" declares REGEX "^(class|struct) (${tool_names})( final)? ")
  file(STRINGS "${file}" defines REGEX "^[A-Za-z].*[^A-Za-z0-9_](${tool_names})::[~A-Za-z0-9_]+\\(")
  if(NOT declares AND NOT defines)
    continue()
  endif()
  math(EXPR sources_checked "${sources_checked} + 1")
  chain_to_canvas("${file}" chain "")
  if(chain)
    get_filename_component(name "${file}" NAME)
    list(APPEND found "${name}: ${chain}")
  endif()
endforeach()
if(sources_checked EQUAL 0)
  message(FATAL_ERROR "found no tool source to check (tools: ${tools}): has the way tools are written changed?")
endif()
finish_reach_check("${found}" "tool sources include the canvas's header"
                   "no tool source includes the canvas's header (${sources_checked} tool sources of ${tools})")
