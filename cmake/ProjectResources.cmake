# project_add_resources(<target> <script.rc>)
# Compiles a module's resource script (and the headers and pictures it names) with tools/rescomp
# into C++ built into <target>; the table registers itself when the module is loaded. A mistake in
# the script fails the build with its file and line.
function(project_add_resources target script)
  get_filename_component(script_path ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(script_name ${script_path} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_res.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND rescomp ${script_path} -o ${out} --depfile ${out}.d
    DEPENDS rescomp ${script_path}
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  # Generated tables are large and compiled on their own, outside the target's unity batches.
  set_source_files_properties(${out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  if(NOT target STREQUAL "compat_res")
    target_link_libraries(${target} PRIVATE compat_res)
  endif()
endfunction()
