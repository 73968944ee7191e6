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

quirven_manual_text("${text_dir}/MANUAL.txt")
if(QUIRVEN_GROFF)
  list(APPEND texts "${text_dir}/MANUAL.txt")
endif()

add_custom_target(package_texts ALL DEPENDS ${texts})
install(FILES ${texts} DESTINATION .)
