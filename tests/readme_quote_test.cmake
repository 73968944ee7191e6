# The README quotes a file of the project in full: the fenced block after the
# line "<!-- quoted: FILE -->" is the file's text, with LF line ends.
#   cmake -DREADME=<README.md> -DROOT=<source folder> -DFILE=<path in it>
#         -P readme_quote_test.cmake

file(READ "${README}" readme)
set(marker "<!-- quoted: ${FILE} -->\n```")
string(FIND "${readme}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${README} does not quote ${FILE}")
endif()
string(LENGTH "${marker}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${readme}" ${at} -1 rest)
# Past the opening fence's line, up to the closing fence.
string(FIND "${rest}" "\n" at)
math(EXPR at "${at} + 1")
string(SUBSTRING "${rest}" ${at} -1 rest)
string(FIND "${rest}" "\n```\n" end)
if(end EQUAL -1)
  message(FATAL_ERROR "the quote of ${FILE} in ${README} has no closing fence")
endif()
math(EXPR end "${end} + 1")
string(SUBSTRING "${rest}" 0 ${end} quoted)

file(READ "${ROOT}/${FILE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
if(NOT quoted STREQUAL text)
  message(FATAL_ERROR "${README} quotes ${FILE} other than it is")
endif()
