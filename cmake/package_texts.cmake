# The text files of the ZIP packages, made at build time with CR LF line ends,
# as DOS and Windows editors expect; each goes into the list texts.

set(package_text_dir "${PROJECT_BINARY_DIR}/package-text")
file(MAKE_DIRECTORY "${package_text_dir}")
set(crlf_script "${CMAKE_CURRENT_LIST_DIR}/crlf_text.cmake")
find_program(QUIRVEN_GROFF groff)

# The text file source as name.
function(add_crlf_text name source)
  add_custom_command(OUTPUT "${package_text_dir}/${name}"
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${package_text_dir}/${name} -P ${crlf_script}
    DEPENDS ${source} ${crlf_script}
    COMMENT "${name} with CR LF line ends")
  set(texts ${texts} "${package_text_dir}/${name}" PARENT_SCOPE)
endfunction()

# The manual page rendered as plain text by groff (package groff-base) as name,
# after the lines of the text file preface if one is given.
function(add_manual_text name)
  if(NOT QUIRVEN_GROFF)
    message(WARNING "groff not found (Debian: groff-base): the package will lack ${name}")
    return()
  endif()
  set(page "${PROJECT_SOURCE_DIR}/doc/quirven.1")
  set(plain "${package_text_dir}/${name}.lf")
  # -P-cbou: no escape sequences and no overstriking, only the letters.
  set(render ${QUIRVEN_GROFF} -man -Tascii -P-cbou ${page})
  if(ARGC GREATER 1)
    set(start COMMAND ${CMAKE_COMMAND} -E copy ${ARGV1} ${plain} COMMAND ${render} >> ${plain})
  else()
    set(start COMMAND ${render} > ${plain})
  endif()
  add_custom_command(OUTPUT "${package_text_dir}/${name}"
    ${start}
    COMMAND ${CMAKE_COMMAND} -DIN=${plain} -DOUT=${package_text_dir}/${name} -P ${crlf_script}
    DEPENDS ${page} ${ARGV1} ${crlf_script}
    COMMENT "${name} from doc/quirven.1 with CR LF line ends")
  set(texts ${texts} "${package_text_dir}/${name}" PARENT_SCOPE)
endfunction()
