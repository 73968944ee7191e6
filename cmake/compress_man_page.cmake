# CPack pre-build script: compresses the staged manual page with gzip -9n, the
# form Debian's policy asks for (no name or time stamp in the header, so the
# package is the same from one build to the next).

set(page "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_QUIRVEN_MAN_PAGE}")
if(NOT EXISTS "${page}")
  message(FATAL_ERROR "manual page not staged at ${page}")
endif()
execute_process(COMMAND "${CPACK_QUIRVEN_GZIP}" -9nf "${page}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip -9n ${page} failed: ${status}")
endif()
