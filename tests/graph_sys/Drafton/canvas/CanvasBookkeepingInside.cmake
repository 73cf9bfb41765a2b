# Fails when a file outside the canvas calls one of the canvas's bookkeeping functions: a change
# made outside the canvas is one named step through the step door (CCanvasStep), never a sequence
# of notes and records of the caller's own. Tests reach them through CViewWndTestPeer alone.
#   SOURCE_DIR  the checkout
#   SCAN_FILES  optional: check these files instead of the editor's sources, tests and bench
#   EXPECT_REACH  optional, for the control: passes only when the check refuses a call matching this
cmake_minimum_required(VERSION 3.16)

set(bookkeeping NoteAttrChange DiscardPendingAttr IsPendingAdd PendingAddCount HasNotedAttrChanges
                RecordPendingSteps RecordModifyAttr PushAddRmCommand)

include("${CMAKE_CURRENT_LIST_DIR}/ReachCheck.cmake")
if(NOT SCAN_FILES)
  editor_files_outside_canvas(SCAN_FILES)
endif()

string(REPLACE ";" "|" alternatives "${bookkeeping}")
set(found "")
foreach(file IN LISTS SCAN_FILES)
  # A call on a canvas: through a pointer or an object (the peer's calls name the peer instead).
  file(STRINGS "${file}" lines REGEX "(->|\\.)(${alternatives}) *\\(")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "(->|\\.)(${alternatives}) *\\(" calls "${line}")
    foreach(call IN LISTS calls)
      string(REGEX REPLACE "^(->|\\.)([A-Za-z]+).*" "\\2" name "${call}")
      list(APPEND found "${file}: ${name}")
    endforeach()
  endforeach()
endforeach()
finish_reach_check("${found}" "files outside the canvas call its bookkeeping"
                   "no file outside the canvas calls its bookkeeping (${bookkeeping})")
