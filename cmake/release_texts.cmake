# The text files that the packages for Windows and DOS carry, made at build
# time from the sources with CR LF line ends.
#
#   quirven_crlf_text(<source> <output> [ASCII])
#     adds the command that writes <source> as <output>; with ASCII, a byte
#     that is no plain ASCII fails the build.
#   quirven_release_texts(<folder> <variable>)
#     adds the commands that write the licence (LICENSE) as
#     <folder>/LICENSE.TXT and the release notes (CHANGELOG.md) as
#     <folder>/CHANGES.TXT, both plain ASCII, and sets <variable> to the two
#     paths: a target depending on them makes them, and
#     install(FILES ${<variable>} ...) puts them into the package.
#
# A shell step makes the same files with
#   cmake -DIN=LICENSE -DOUT=LICENSE.TXT -DASCII=ON -P cmake/crlf_text.cmake

function(quirven_crlf_text source output)
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/crlf_text.cmake")
  set(ascii OFF)
  if("ASCII" IN_LIST ARGN)
    set(ascii ON)
  endif()
  get_filename_component(name "${output}" NAME)
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${output} -DASCII=${ascii} -P ${script}
    DEPENDS "${source}" "${script}"
    COMMENT "${name} with CR LF line ends"
    VERBATIM)
endfunction()

function(quirven_release_texts folder variable)
  quirven_crlf_text("${PROJECT_SOURCE_DIR}/LICENSE" "${folder}/LICENSE.TXT" ASCII)
  quirven_crlf_text("${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${folder}/CHANGES.TXT" ASCII)
  set(${variable} "${folder}/LICENSE.TXT" "${folder}/CHANGES.TXT" PARENT_SCOPE)
endfunction()
