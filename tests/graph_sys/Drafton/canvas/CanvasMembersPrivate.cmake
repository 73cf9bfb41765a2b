# Fails when a file outside the canvas names one of the canvas's data members. CViewWnd keeps its
# state private; the program reaches it through accessors and the undo door, tests through
# CViewWndTestPeer alone. The names are read from the private section of ViewWnd.h, so a member
# added there is checked without touching this script.
#   SOURCE_DIR  the checkout
#   SCAN_FILES  optional: check these files instead of the editor's sources, tests and bench
#   EXPECT_REACH  optional, for the control: passes only when the check refuses a reach matching this
cmake_minimum_required(VERSION 3.16)

set(header "${SOURCE_DIR}/graph_sys/Drafton/canvas/include/Drafton/ViewWnd.h")
file(READ "${header}" text)
string(FIND "${text}" "\n private:\n" at)
if(at LESS 0)
  message(FATAL_ERROR "ViewWnd.h has no private section")
endif()
string(SUBSTRING "${text}" ${at} -1 private)
string(REGEX MATCHALL "m_[A-Za-z0-9_]+" members "${private}")
list(REMOVE_DUPLICATES members)
list(LENGTH members count)
if(count LESS 20)
  message(FATAL_ERROR "only ${count} members found in the private section of ViewWnd.h")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/ReachCheck.cmake")
if(NOT SCAN_FILES)
  editor_files_outside_canvas(SCAN_FILES)
endif()

# A name another class of the scanned files declares as its own member (the editing view and the
# overview keep an m_GraphGUI of their own) cannot be told apart by a search: those are left out.
set(own "")
foreach(file IN LISTS SCAN_FILES)
  file(READ "${file}" body)
  foreach(member IN LISTS members)
    if(body MATCHES "[A-Za-z0-9_>*&] +${member}( = [^;]*)?;")
      list(APPEND own ${member})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES own)
list(REMOVE_ITEM members ${own})

set(found "")
find_named_words(found "${SCAN_FILES}" "${members}")
finish_reach_check("${found}" "files outside the canvas name canvas data members"
                   "no file outside the canvas names one of its ${count} data members (own elsewhere: ${own})")
