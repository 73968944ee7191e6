# The text files that the packages for Windows and DOS carry, made at build
# time from the sources with CR LF line ends.
#
#   quirven_crlf_text(<source> <output> [ASCII])
#     adds the command that writes <source> as <output>; with ASCII, a byte
#     that is no plain ASCII fails the build.
#   quirven_manual_text(<output> <variable> [PREFACE <file>] [OPTIONS <groff option>...])
#     adds the commands that write the manual page rendered as plain ASCII
#     text by groff (package groff-base) as <output>, after the lines of the
#     text file <file> if one is given, with the options given (a register
#     that selects a system's notes), and appends <output> to the list
#     <variable>; without groff, a warning and nothing.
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

function(quirven_manual_text output variable)
  cmake_parse_arguments(PARSE_ARGV 2 manual "" PREFACE OPTIONS)
  get_filename_component(name "${output}" NAME)
  find_program(QUIRVEN_GROFF groff)
  if(NOT QUIRVEN_GROFF)
    message(WARNING "groff not found (Debian: groff-base): the package will lack ${name}")
    return()
  endif()
  set(plain "${output}.lf")
  # -P-cbou: no escape sequences and no overstriking, only the letters.
  set(render ${QUIRVEN_GROFF} -man -Tascii -P-cbou ${manual_OPTIONS} ${QUIRVEN_MANUAL_PAGE})
  if(manual_PREFACE)
    set(steps COMMAND ${CMAKE_COMMAND} -E copy ${manual_PREFACE} ${plain}
              COMMAND ${render} >> ${plain})
  else()
    set(steps COMMAND ${render} > ${plain})
  endif()
  add_custom_command(OUTPUT "${plain}" ${steps}
    DEPENDS "${QUIRVEN_MANUAL_PAGE}" ${manual_PREFACE}
    COMMENT "${name}: the manual page as plain text")
  quirven_crlf_text("${plain}" "${output}" ASCII)
  set(${variable} ${${variable}} "${output}" PARENT_SCOPE)
endfunction()

function(quirven_release_texts folder variable)
  quirven_crlf_text("${PROJECT_SOURCE_DIR}/LICENSE" "${folder}/LICENSE.TXT" ASCII)
  quirven_crlf_text("${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${folder}/CHANGES.TXT" ASCII)
  set(${variable} "${folder}/LICENSE.TXT" "${folder}/CHANGES.TXT" PARENT_SCOPE)
endfunction()
