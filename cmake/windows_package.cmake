# The Windows package's text files, made at build time and installed beside
# quirven.exe: README.md as README.txt, the manual page rendered as plain
# text by groff (package groff-base) as MANUAL.txt, the licence as
# LICENSE.TXT and the release notes as CHANGES.TXT, all with CR LF line ends.
# The program is linked statically (see the toolchain files): it needs no DLL
# beside it.

include(${CMAKE_CURRENT_LIST_DIR}/release_texts.cmake)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")

set(text_dir "${PROJECT_BINARY_DIR}/package-text")
file(MAKE_DIRECTORY "${text_dir}")
quirven_crlf_text("${PROJECT_SOURCE_DIR}/README.md" "${text_dir}/README.txt")
quirven_release_texts("${text_dir}" texts)
list(APPEND texts "${text_dir}/README.txt")

find_program(QUIRVEN_GROFF groff)
if(QUIRVEN_GROFF)
  # -P-cbou: no escape sequences and no overstriking, only the letters.
  add_custom_command(OUTPUT "${text_dir}/manual-lf.txt"
    COMMAND ${QUIRVEN_GROFF} -man -Tascii -P-cbou ${QUIRVEN_MANUAL_PAGE} > ${text_dir}/manual-lf.txt
    DEPENDS "${QUIRVEN_MANUAL_PAGE}"
    COMMENT "The manual page as plain text")
  quirven_crlf_text("${text_dir}/manual-lf.txt" "${text_dir}/MANUAL.txt")
  list(APPEND texts "${text_dir}/MANUAL.txt")
else()
  message(WARNING "groff not found (Debian: groff-base): the package will lack MANUAL.txt")
endif()

add_custom_target(package_texts ALL DEPENDS ${texts})
install(FILES ${texts} DESTINATION .)
