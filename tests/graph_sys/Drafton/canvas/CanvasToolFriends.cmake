# Fails when a tool of the canvas's input is a friend of the canvas: a tool reaches the canvas
# through what the canvas offers its tools (canvas/src/ToolCanvas.h), never through its fields.
# The tools are the classes the canvas's sources derive from CCanvasTool, directly or through
# another tool.
#   SOURCE_DIR  the checkout
#   SCAN_FILES  optional: check these files instead of the canvas's header
#   EXPECT_REACH  optional, for the control: passes only when the check refuses a reach matching this
cmake_minimum_required(VERSION 3.16)

include("${CMAKE_CURRENT_LIST_DIR}/ReachCheck.cmake")
find_canvas_tool_classes(tools)

if(NOT SCAN_FILES)
  set(SCAN_FILES "${SOURCE_DIR}/graph_sys/Drafton/canvas/include/Drafton/ViewWnd.h")
endif()
set(found "")
foreach(file IN LISTS SCAN_FILES)
  file(STRINGS "${file}" lines REGEX "friend +(class +)?C[A-Za-z0-9_]+")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*friend +(class +)?(C[A-Za-z0-9_]+).*" "\\2" friend "${line}")
    if(friend IN_LIST tools)
      get_filename_component(name "${file}" NAME)
      list(APPEND found "${name}: ${friend}")
    endif()
  endforeach()
endforeach()
finish_reach_check("${found}" "tools are friends of the canvas" "no tool is a friend of the canvas (tools: ${tools})")
