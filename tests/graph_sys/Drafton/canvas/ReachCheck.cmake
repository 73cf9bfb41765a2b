# What the editor's source checks share: their ending and the files they scan.
# finish_reach_check: found holds the "<file>: <what>" entries the check found.
# With EXPECT_REACH set (the control, run on a planted sample) the check passes only when it found an
# entry matching it; otherwise it fails listing what it found (fault: the list's heading) or says
# what holds.
function(finish_reach_check found fault holds)
  if(EXPECT_REACH)
    if(NOT "${found}" MATCHES "${EXPECT_REACH}")
      message(FATAL_ERROR "the check let the planted reach pass: expected ${EXPECT_REACH}")
    endif()
    message(STATUS "the check refuses the planted reach: ${found}")
    return()
  endif()
  if(found)
    list(REMOVE_DUPLICATES found)
    string(REPLACE ";" "\n  " listed "${found}")
    message(FATAL_ERROR "${fault}:\n  ${listed}")
  endif()
  message(STATUS "${holds}")
endfunction()

# Appends to the list named by out a "<file>: <name>" entry for each whole word of the files that is
# one of names.
function(find_named_words out files names)
  string(REPLACE ";" "|" alternatives "${names}")
  set(found "${${out}}")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "(${alternatives})")
    foreach(line IN LISTS lines)
      string(REGEX MATCHALL "[A-Za-z0-9_]*(${alternatives})[A-Za-z0-9_]*" words "${line}")
      foreach(word IN LISTS words)
        if(word IN_LIST names)
          list(APPEND found "${file}: ${word}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The editor's sources, tests and bench outside the canvas (and the tests' peer, which may reach in).
function(editor_files_outside_canvas out)
  file(GLOB_RECURSE files
       "${SOURCE_DIR}/graph_sys/Drafton/*.h" "${SOURCE_DIR}/graph_sys/Drafton/*.cpp"
       "${SOURCE_DIR}/tests/graph_sys/Drafton/*.h" "${SOURCE_DIR}/tests/graph_sys/Drafton/*.cpp"
       "${SOURCE_DIR}/bench/drafton/*.h" "${SOURCE_DIR}/bench/drafton/*.cpp")
  list(FILTER files EXCLUDE REGEX "/graph_sys/Drafton/canvas/")
  list(FILTER files EXCLUDE REGEX "/support/ViewWndTestPeer\\.h$")
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# The tool classes of the canvas's input: every class the canvas's sources derive from CCanvasTool,
# directly or through another tool. Fails when it finds too few, as it would if the way tools are
# declared changed under the checks.
function(find_canvas_tool_classes out)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/graph_sys/Drafton/canvas/src/*.h")
  set(tools CCanvasTool)
  set(grown TRUE)
  while(grown)
    set(grown FALSE)
    foreach(file IN LISTS sources)
      file(STRINGS "${file}" lines REGEX "^class C[A-Za-z0-9_]+( final)? : public C[A-Za-z0-9_]+")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^class (C[A-Za-z0-9_]+)( final)? : public (C[A-Za-z0-9_]+).*" "\\1;\\3" pair "${line}")
        list(GET pair 0 derived)
        list(GET pair 1 base)
        if(base IN_LIST tools AND NOT derived IN_LIST tools)
          list(APPEND tools ${derived})
          set(grown TRUE)
        endif()
      endforeach()
    endforeach()
  endwhile()
  list(LENGTH tools known)
  if(known LESS 6)
    message(FATAL_ERROR "found too few tool classes to check (${tools}): has the way tools are declared changed?")
  endif()
  set(${out} "${tools}" PARENT_SCOPE)
endfunction()
