# Compiles tests/console_formats.cpp case by case: case 0 must compile, and
# every other one must fail for the check of its format.
#   cmake -DCXX=<compiler> -DROOT=<source folder> -P console_formats_test.cmake

cmake_minimum_required(VERSION 3.25)

set(cases 1 2 3 4 5 6 7 8 9)
foreach(case IN ITEMS 0 ${cases})
  execute_process(
    COMMAND "${CXX}" -std=c++20 -fsyntax-only -I "${ROOT}" -DCASE=${case}
      "${ROOT}/tests/console_formats.cpp"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(case EQUAL 0)
    if(NOT status STREQUAL "0")
      message(FATAL_ERROR "case 0 of tests/console_formats.cpp does not compile:\n${output}")
    endif()
  elseif(status STREQUAL "0")
    message(FATAL_ERROR "case ${case} of tests/console_formats.cpp compiles")
  elseif(NOT output MATCHES "format_has_a_conversion_other_than_s_and_lld")
    message(FATAL_ERROR "case ${case} of tests/console_formats.cpp fails, but not for its format:\n${output}")
  endif()
endforeach()
