# Fails when a file names a tool's mode or gesture field outside that tool's own files: the canvas's
# input goes to one current tool (CanvasTool.h), and no one else reads or sets what a tool keeps.
#   SOURCE_DIR  the checkout
#   SCAN_FILES  optional: check these files instead of the editor's sources, tests and bench
#   EXPECT_REACH  optional, for the control: passes only when the check refuses a reach matching this
cmake_minimum_required(VERSION 3.16)

# Each tool: where under canvas/src its files are (a folder ending in "/", or the name of its header
# and source without ".h" and ".cpp"), then the fields it keeps (and the type of the drop's state).
set(tools "zoom/:m_ZoomMode,m_ZoomClicks,m_ZoomStart,m_ZoomEnd,m_ZoomBoxShown"
          "drag/VertexTool:m_VertexKind,m_VertexDone,m_AddVertexMode,m_DelVertexMode,m_BreakLinkMode"
          "drag/:m_DragKind,m_State,m_Ended,CDragState"
          "create/:m_DrawTool,m_SnapTarget,m_ChosenCode,m_CreateState,m_CreateStep,m_DeviceLine,m_RubberPts,m_RubberMax,m_PolyHead,m_PolyTail,m_RubberPrev,m_RubberCur,m_RubberShown"
          "checks/TopoPickTool:m_TopoPick"
          "select/SelectTool:m_SelectMode,m_SavedSelectMode,m_SelectPoints,m_FigureEnd,m_FigureShown,m_RubberCount"
          "select/TemplateArea:m_TemplateMode,m_TemplateDone,m_TemplateMap1,m_TemplateMap2,m_TemplateClient1,m_TemplateClient2")

if(NOT SCAN_FILES)
  file(GLOB_RECURSE SCAN_FILES
       "${SOURCE_DIR}/graph_sys/Drafton/*.h" "${SOURCE_DIR}/graph_sys/Drafton/*.cpp"
       "${SOURCE_DIR}/tests/graph_sys/Drafton/*.h" "${SOURCE_DIR}/tests/graph_sys/Drafton/*.cpp"
       "${SOURCE_DIR}/bench/drafton/*.h" "${SOURCE_DIR}/bench/drafton/*.cpp")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/ReachCheck.cmake")
set(found "")
foreach(tool IN LISTS tools)
  string(REGEX REPLACE ":.*" "" place "${tool}")
  string(REGEX REPLACE "^[^:]*:" "" fields "${tool}")
  string(REPLACE "," ";" fields "${fields}")
  foreach(file IN LISTS SCAN_FILES)
    if(place MATCHES "/$" AND file MATCHES "/graph_sys/Drafton/canvas/src/${place}")
      continue()
    endif()
    if(file MATCHES "/graph_sys/Drafton/canvas/src/${place}\\.(h|cpp)$")
      continue()
    endif()
    find_named_words(found "${file}" "${fields}")
  endforeach()
endforeach()
finish_reach_check("${found}" "files outside a tool's own files name its fields"
                   "no tool's field is named outside its own files (${tools})")
