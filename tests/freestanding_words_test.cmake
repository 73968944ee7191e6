# Compiles the start-up words as the DOS build does, with its toolchain's flags:
# 16-bit code for the 386, without the C library, exceptions or run-time type
# information. The object
# may ask for nothing but the C functions that build brings itself.
#   cmake -DCXX=<i686-linux-gnu-g++> -DNM=<i686-linux-gnu-nm> -DROOT=<source folder>
#         -DWORK=<scratch folder> -P freestanding_words_test.cmake

cmake_minimum_required(VERSION 3.25)

# The DOS build's own flags, from its toolchain file.
include("${ROOT}/cmake/toolchains/dos.cmake")
separate_arguments(dos_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS_INIT} ${CMAKE_CXX_FLAGS_RELEASE_INIT}")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND "${CXX}" -std=c++20 ${dos_flags} -Wall -Wextra -Wpedantic -Werror -I "${ROOT}"
    -c "${ROOT}/start_up/words.cpp" -o "${WORK}/words.o"
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "start_up/words.cpp does not compile freestanding:\n${output}")
endif()

execute_process(COMMAND "${NM}" -u "${WORK}/words.o"
  OUTPUT_VARIABLE undefined RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${NM} cannot read ${WORK}/words.o")
endif()
set(allowed memcpy memset memcmp strlen strcmp)
string(REGEX MATCHALL "U [^\n]+" entries "${undefined}")
foreach(entry IN LISTS entries)
  string(SUBSTRING "${entry}" 2 -1 symbol)
  if(NOT symbol IN_LIST allowed)
    message(FATAL_ERROR "start_up/words.cpp needs ${symbol}, which the DOS build does not have")
  endif()
endforeach()
