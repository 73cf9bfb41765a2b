# Fails when the canvas declares a field of the drag: what a drag keeps from its pick-up to its drop
# is the pick-up's drop's (CDragState, drag/DropTool.h), given to it at the pick-up, and goes with it.
# Nor does the canvas keep the object a snap found (m_HitObject): the search answers it, and the tool
# that asked keeps it.
#   SOURCE_DIR  the checkout
#   SCAN_FILES  optional: check these files instead of the canvas's header
#   EXPECT_REACH  optional, for the control: passes only when the check refuses a reach matching this
cmake_minimum_required(VERSION 3.16)

set(fields m_DragStart m_DragLast m_DragRef m_DragHandle m_DragIndex m_DragShown m_DragOutlineShown
           m_PlannedTrack m_AutoPanCursor m_HitObject)
if(NOT SCAN_FILES)
  set(SCAN_FILES "${SOURCE_DIR}/graph_sys/Drafton/canvas/include/Drafton/ViewWnd.h")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/ReachCheck.cmake")
set(found "")
find_named_words(found "${SCAN_FILES}" "${fields}")
finish_reach_check("${found}" "the canvas names fields of the drag or the snap's object"
                   "the canvas declares none of the drag's fields nor the snap's object (${fields})")
