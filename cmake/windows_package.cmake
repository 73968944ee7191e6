# The Windows package's text files, made at build time and installed beside
# quirven.exe: README.md as README.txt, and the manual page rendered as plain
# text by groff (package groff-base) as MANUAL.txt, both with CR LF line ends.
# The program is linked statically (see the toolchain files): it needs no DLL
# beside it.

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")

set(text_dir "${PROJECT_BINARY_DIR}/package-text")
file(MAKE_DIRECTORY "${text_dir}")
set(crlf "${CMAKE_CURRENT_LIST_DIR}/crlf_text.cmake")
add_custom_command(OUTPUT "${text_dir}/README.txt"
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/README.md -DOUT=${text_dir}/README.txt
          -P ${crlf}
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${crlf}
  COMMENT "README.txt with CR LF line ends")
set(texts "${text_dir}/README.txt")

find_program(QUIRVEN_GROFF groff)
if(QUIRVEN_GROFF)
  # -P-cbou: no escape sequences and no overstriking, only the letters.
  add_custom_command(OUTPUT "${text_dir}/MANUAL.txt"
    COMMAND ${QUIRVEN_GROFF} -man -Tascii -P-cbou ${QUIRVEN_MANUAL_PAGE}
            > ${text_dir}/manual-lf.txt
    COMMAND ${CMAKE_COMMAND} -DIN=${text_dir}/manual-lf.txt -DOUT=${text_dir}/MANUAL.txt
            -P ${crlf}
    DEPENDS ${QUIRVEN_MANUAL_PAGE} ${crlf}
    COMMENT "MANUAL.txt from the manual page with CR LF line ends")
  list(APPEND texts "${text_dir}/MANUAL.txt")
else()
  message(WARNING "groff not found (Debian: groff-base): the package will lack MANUAL.txt")
endif()

add_custom_target(package_texts ALL DEPENDS ${texts})
install(FILES ${texts} DESTINATION .)
