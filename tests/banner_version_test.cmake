# The banner's version line names the version that the build defines, the one
# the packages' names, their version fields and the manual page carry.
#   cmake -DQUIRVEN=<program> -DVERSION=<project version> -DWORK=<scratch folder>
#         [-DEMULATOR=<words>] -P banner_version_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
# Without arguments: the help, which begins with the banner.
execute_process(COMMAND ${emulator} "${QUIRVEN}" WORKING_DIRECTORY "${WORK}"
  OUTPUT_VARIABLE console RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "exit status ${status}:\n${console}")
endif()
# Windows ends the console's lines in CR LF.
if(NOT console MATCHES "\n    Verze: ([^ \r\n]+) \\(20050805 89088B\\)\r?\n")
  message(FATAL_ERROR "no line \"    Verze: VERSION (20050805 89088B)\" in the banner:\n${console}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the banner says version ${CMAKE_MATCH_1}, the build ${VERSION}")
endif()
