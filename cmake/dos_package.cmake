# The DOS package, quirven-<version>-dos.zip: QUIRVEN.EXE, README.TXT (written
# for a DOS user, from doc/dos_readme.txt) and MANUAL.TXT (the manual page as
# plain text after a note on DOS), with 8.3 names at the top of the archive,
# the texts plain ASCII with CR LF line ends.

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-dos")
# A folder of the package's name would not be an 8.3 name.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

include(${CMAKE_CURRENT_LIST_DIR}/package_texts.cmake)
set(texts "")
add_crlf_text(README.TXT ${PROJECT_SOURCE_DIR}/doc/dos_readme.txt)
add_manual_text(MANUAL.TXT ${PROJECT_SOURCE_DIR}/doc/dos_manual_preface.txt)
add_custom_target(package_texts ALL DEPENDS ${texts})
install(FILES ${texts} DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/QUIRVEN.EXE DESTINATION .)
