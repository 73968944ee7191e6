# The Windows package's files, installed in one folder: quirven.exe (linked
# statically, see the toolchain files: it needs no DLL beside it), and, made at
# build time with CR LF line ends, README.txt from doc/README-windows.txt, the
# manual page rendered as plain text by groff (package groff-base) with its
# Windows notes as MANUAL.txt, and convert_all.bat; the samples with their
# tables in examples\.

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")

set(text_dir "${PROJECT_BINARY_DIR}/package-text")
file(MAKE_DIRECTORY "${text_dir}")
set(crlf "${CMAKE_CURRENT_LIST_DIR}/crlf_text.cmake")
set(texts "")
foreach(pair IN ITEMS "doc/README-windows.txt|README.txt" "examples/convert_all.bat|convert_all.bat")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT "${text_dir}/${target}"
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/${source} -DOUT=${text_dir}/${target}
            -P ${crlf}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${crlf}
    COMMENT "${target} with CR LF line ends")
  list(APPEND texts "${text_dir}/${target}")
endforeach()

find_program(QUIRVEN_GROFF groff)
if(QUIRVEN_GROFF)
  # -P-cbou: no escape sequences and no overstriking, only the letters.
  add_custom_command(OUTPUT "${text_dir}/MANUAL.txt"
    COMMAND ${QUIRVEN_GROFF} -man -Tascii -P-cbou -rwindows=1 ${PROJECT_SOURCE_DIR}/doc/quirven.1
            > ${text_dir}/manual-lf.txt
    COMMAND ${CMAKE_COMMAND} -DIN=${text_dir}/manual-lf.txt -DOUT=${text_dir}/MANUAL.txt
            -P ${crlf}
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/quirven.1 ${crlf}
    COMMENT "MANUAL.txt from doc/quirven.1 with CR LF line ends")
  list(APPEND texts "${text_dir}/MANUAL.txt")
else()
  message(WARNING "groff not found (Debian: groff-base): the package will lack MANUAL.txt")
endif()

add_custom_target(package_texts ALL DEPENDS ${texts})
install(FILES ${texts} DESTINATION .)
# The tables are the program's own output, CR LF already: copied as they are.
install(FILES ${PROJECT_SOURCE_DIR}/examples/measurement.zeb ${PROJECT_SOURCE_DIR}/examples/measurement.txt
              ${PROJECT_SOURCE_DIR}/examples/counts.zeb ${PROJECT_SOURCE_DIR}/examples/counts.txt
        DESTINATION examples)
