# Converts one shipped sample with the built program and compares the table,
# byte for byte, with the one shipped beside it.
#   cmake -DQUIRVEN=<program> -DSAMPLE=<x.zeb> -DTABLE=<x.txt> -DCOLUMNS=<sl>
#         -DTYPE=<typl> -DWORK=<scratch folder> [-DEMULATOR=<words>] -P examples_test.cmake
# EMULATOR runs a program built for another system (qemu-aarch64 ..., wine).

# Relative names inside a scratch folder keep the names short, wherever the
# build lives.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY_FILE "${SAMPLE}" "${WORK}/sample.zeb")

separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(
  COMMAND ${emulator} "${QUIRVEN}" -fic sample.zeb -foc table.txt -sl ${COLUMNS} -typl ${TYPE}
  WORKING_DIRECTORY "${WORK}"
  OUTPUT_VARIABLE console ERROR_VARIABLE errors RESULT_VARIABLE status)

if(NOT status STREQUAL "0" OR NOT errors STREQUAL "")
  message(FATAL_ERROR "exit status ${status}, standard error:\n${errors}")
endif()
if(console MATCHES "Chyba: ")
  message(FATAL_ERROR "the program reported an error:\n${console}")
endif()

file(SIZE "${SAMPLE}" bytes)
if(TYPE EQUAL 0)
  math(EXPR numbers "${bytes} / 8")
else()
  math(EXPR numbers "${bytes} / 4")
endif()
math(EXPR rows "${numbers} / ${COLUMNS}")
# Windows ends the console's lines in CR LF.
if(NOT console MATCHES "\nZapsano ${numbers} cisel do ${rows} radku\r?\n")
  message(FATAL_ERROR "no summary of ${numbers} numbers in ${rows} rows:\n${console}")
endif()

file(READ "${TABLE}" expected HEX)
file(READ "${WORK}/table.txt" actual HEX)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "${WORK}/table.txt differs from ${TABLE}")
endif()
