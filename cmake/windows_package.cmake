# The Windows package's files, installed in one folder: quirven.exe (linked
# statically, see the toolchain files: it needs no DLL beside it), and, made at
# build time as plain ASCII with CR LF line ends, README.txt from
# doc/README-windows.txt, the manual page rendered as plain text by groff
# (package groff-base) with its Windows notes as MANUAL.txt, convert_all.bat,
# the licence as LICENSE.TXT and the release notes as CHANGES.TXT; the samples
# with their tables in examples\.

include(${CMAKE_CURRENT_LIST_DIR}/release_texts.cmake)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")

set(text_dir "${PROJECT_BINARY_DIR}/package-text")
file(MAKE_DIRECTORY "${text_dir}")
quirven_crlf_text("${PROJECT_SOURCE_DIR}/doc/README-windows.txt" "${text_dir}/README.txt" ASCII)
quirven_crlf_text("${PROJECT_SOURCE_DIR}/examples/convert_all.bat" "${text_dir}/convert_all.bat"
                  ASCII)
quirven_release_texts("${text_dir}" texts)
list(APPEND texts "${text_dir}/README.txt" "${text_dir}/convert_all.bat")

# -rwindows=1: Windows' notes in place of Linux's.
quirven_manual_text("${text_dir}/MANUAL.txt" texts OPTIONS -rwindows=1)

add_custom_target(package_texts ALL DEPENDS ${texts})
install(FILES ${texts} DESTINATION .)
# The tables are the program's own output, CR LF already: copied as they are.
install(FILES ${PROJECT_SOURCE_DIR}/examples/measurement.zeb ${PROJECT_SOURCE_DIR}/examples/measurement.txt
              ${PROJECT_SOURCE_DIR}/examples/counts.zeb ${PROJECT_SOURCE_DIR}/examples/counts.txt
        DESTINATION examples)
