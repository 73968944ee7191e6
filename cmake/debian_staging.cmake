# CPack pre-build script for the Debian package: does to the staged files
# what Debian's own packaging helpers would. The manual page and the
# changelog are compressed with gzip -9n, the form Debian's policy asks for
# (no name or time stamp in the header, so the package is the same from one
# build to the next), and the program loses the sections that only record
# the compilers' names.

set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
foreach(file IN LISTS CPACK_QUIRVEN_COMPRESSED)
  if(NOT EXISTS "${staged}/${file}")
    message(FATAL_ERROR "${file} not staged in ${staged}")
  endif()
  execute_process(COMMAND "${CPACK_QUIRVEN_GZIP}" -9nf "${staged}/${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed: ${status}")
  endif()
endforeach()

execute_process(COMMAND "${CPACK_QUIRVEN_STRIP}" --remove-section=.comment --remove-section=.note
                        "${staged}/${CPACK_QUIRVEN_PROGRAM}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "strip ${CPACK_QUIRVEN_PROGRAM} failed: ${status}")
endif()
