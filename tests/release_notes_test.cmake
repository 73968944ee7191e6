# The release notes and the licence can be made into the packages' texts:
# the Debian changelog, whose newest entry must be the build's version, and
# the plain ASCII CHANGES.TXT and LICENSE.TXT of the Windows and DOS
# packages. The scripts that make them check the notes' form.
#   cmake -DSOURCE=<source folder> -DVERSION=<project version> -DWORK=<scratch folder>
#         -P release_notes_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run_script script)
  execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} -P "${SOURCE}/cmake/${script}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${script} failed:\n${output}")
  endif()
endfunction()

run_script(debian_changelog.cmake -DNOTES=${SOURCE}/CHANGELOG.md -DPACKAGE=quirven
  "-DMAINTAINER=Tester <tester@example.org>" -DOUT=${WORK}/changelog)
file(STRINGS "${WORK}/changelog" first LIMIT_COUNT 1)
if(NOT first MATCHES "^quirven \\(([^)]+)\\) ")
  message(FATAL_ERROR "the changelog begins with \"${first}\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the newest section of CHANGELOG.md is ${CMAKE_MATCH_1}, the build's version ${VERSION}")
endif()

run_script(crlf_text.cmake -DIN=${SOURCE}/CHANGELOG.md -DOUT=${WORK}/CHANGES.TXT -DASCII=ON)
run_script(crlf_text.cmake -DIN=${SOURCE}/LICENSE -DOUT=${WORK}/LICENSE.TXT -DASCII=ON)
