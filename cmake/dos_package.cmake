# The DOS package, quirven-<version>-dos.zip: QUIRVEN.EXE, README.TXT (written
# for a DOS user, from doc/dos_readme.txt), MANUAL.TXT (the manual page as
# plain text, with its DOS notes, after a note on DOS), CONVALL.BAT, which
# converts many files, LICENSE.TXT, CHANGES.TXT, and the samples with their
# tables (MEASURE.ZEB, MEASURE.TXT, COUNTS.ZEB, COUNTS.TXT), with 8.3 names at
# the top of the archive, the texts plain ASCII with CR LF line ends.

include(${CMAKE_CURRENT_LIST_DIR}/release_texts.cmake)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-dos")
# A folder of the package's name would not be an 8.3 name.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

set(text_dir "${PROJECT_BINARY_DIR}/package-text")
file(MAKE_DIRECTORY "${text_dir}")
quirven_release_texts("${text_dir}" texts)
quirven_crlf_text("${PROJECT_SOURCE_DIR}/doc/dos_readme.txt" "${text_dir}/README.TXT" ASCII)
quirven_crlf_text("${PROJECT_SOURCE_DIR}/examples/convall.bat" "${text_dir}/CONVALL.BAT" ASCII)
list(APPEND texts "${text_dir}/README.TXT" "${text_dir}/CONVALL.BAT")
# -rdos=1: DOS's notes in place of Linux's.
quirven_manual_text("${text_dir}/MANUAL.TXT" texts
  PREFACE "${PROJECT_SOURCE_DIR}/doc/dos_manual_preface.txt" OPTIONS -rdos=1)

add_custom_target(package_texts ALL DEPENDS ${texts})
install(FILES ${texts} DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/QUIRVEN.EXE DESTINATION .)
# The samples under 8.3 names; the tables are the program's own output, CR LF
# already: copied as they are.
set(examples ${PROJECT_SOURCE_DIR}/examples)
install(FILES ${examples}/measurement.zeb DESTINATION . RENAME MEASURE.ZEB)
install(FILES ${examples}/measurement.txt DESTINATION . RENAME MEASURE.TXT)
install(FILES ${examples}/counts.zeb DESTINATION . RENAME COUNTS.ZEB)
install(FILES ${examples}/counts.txt DESTINATION . RENAME COUNTS.TXT)
