# The Windows package's text files, made at build time and installed beside
# quirven.exe: README.md as README.txt, and the manual page rendered as plain
# text as MANUAL.txt, both with CR LF line ends. The program is linked
# statically (see the toolchain files): it needs no DLL beside it.

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")

include(${CMAKE_CURRENT_LIST_DIR}/package_texts.cmake)
set(texts "")
add_crlf_text(README.txt ${PROJECT_SOURCE_DIR}/README.md)
add_manual_text(MANUAL.txt)
add_custom_target(package_texts ALL DEPENDS ${texts})
install(FILES ${texts} DESTINATION .)
