# Fails when a sender of plant commands does not go through the control rule (Fennick/ControlRule.h):
# a source that calls the command service's DiscreteControl, TapControl or VirtualPointWrite must ask
# the rule itself (CheckControl, CheckControlBeforeQuestions) or send with a ControlAsk, the overload
# on which the command service asks it with the path's own row. The command service and its tool
# (services/Fennick) are the rule's home; tests and benchmarks drive the service on purpose.
#   SOURCE_DIR    the checkout
#   SCAN_FILES    optional: check these files instead of the checkout's sources
#   EXPECT_FOUND  optional, for the control: passes only when the check refuses a sender matching this
#   EXPECT_CLEAN  optional, for the control: and finds nothing in files matching this
cmake_minimum_required(VERSION 3.16)

if(NOT SCAN_FILES)
  set(SCAN_FILES "")
  foreach(top IN ITEMS app_sys comm compat graph_sys interfaces services tools include)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${top}/*.cpp" "${SOURCE_DIR}/${top}/*.h" "${SOURCE_DIR}/${top}/*.hpp"
         "${SOURCE_DIR}/${top}/*.cc")
    list(APPEND SCAN_FILES ${files})
  endforeach()
  list(FILTER SCAN_FILES EXCLUDE REGEX "/services/Fennick/")
endif()

set(call_regex "(\\.|->)[ \t]*(DiscreteControl|TapControl|VirtualPointWrite)[ \t]*\\(")
set(found "")
set(senders 0)
foreach(file IN LISTS SCAN_FILES)
  file(STRINGS "${file}" lines)
  set(calls "")
  set(asks_rule FALSE)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # What a comment says sends nothing.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "(CheckControl|CheckControlBeforeQuestions)[ \t]*\\(|ControlAsk")
      set(asks_rule TRUE)
    endif()
    if(code MATCHES "${call_regex}")
      string(REGEX MATCH "(DiscreteControl|TapControl|VirtualPointWrite)" called "${code}")
      list(APPEND calls "${number}: ${called}")
    endif()
  endforeach()
  if(NOT calls)
    continue()
  endif()
  math(EXPR senders "${senders} + 1")
  if(asks_rule)
    continue()
  endif()
  file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
  foreach(call IN LISTS calls)
    list(APPEND found "${name}:${call}")
  endforeach()
endforeach()

if(EXPECT_FOUND OR EXPECT_CLEAN)
  if(EXPECT_FOUND AND NOT "${found}" MATCHES "${EXPECT_FOUND}")
    message(FATAL_ERROR "the check let the planted sender pass: expected ${EXPECT_FOUND}, found: ${found}")
  endif()
  if(EXPECT_CLEAN AND "${found}" MATCHES "${EXPECT_CLEAN}")
    message(FATAL_ERROR "the check refused a sender that asks the rule: ${found}")
  endif()
  message(STATUS "the check refuses the planted sender and passes the one that asks the rule: ${found}")
  return()
endif()
if(senders EQUAL 0)
  message(FATAL_ERROR "found no sender of plant commands to check: has the way commands are sent changed?")
endif()
if(found)
  string(REPLACE ";" "\n  " listed "${found}")
  message(FATAL_ERROR "senders of plant commands that do not go through the control rule:\n  ${listed}")
endif()
message(STATUS "every sender of plant commands goes through the control rule (${senders} sources)")
