# Writes the release notes (CHANGELOG.md) in the form of a Debian changelog,
# as Debian's tools read a native package's changelog.gz: each section
# "## VERSION - YYYY-MM-DD" becomes one entry, its text indented by two
# spaces and signed by the maintainer on that date. What stands before the
# first section is left out. The sections must be newest first.
#   cmake -DNOTES=<CHANGELOG.md> -DPACKAGE=<name> -DMAINTAINER=<"Name <address>">
#         -DOUT=<file> -P debian_changelog.cmake
file(READ "${NOTES}" notes)
string(REPLACE "\r\n" "\n" notes "${notes}")
# Every line, the first and the last too, between two line ends.
set(notes "\n${notes}\n")
string(REGEX MATCHALL "\n## [^\n]*" headings "${notes}")
if(NOT headings)
  message(FATAL_ERROR "${NOTES} has no section \"## VERSION - YYYY-MM-DD\"")
endif()

# Day of the week by Sakamoto's method, 0 for Sunday.
function(day_of_week year month day variable)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR result "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(${variable} ${result} PARENT_SCOPE)
endfunction()
set(day_names Sun Mon Tue Wed Thu Fri Sat)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

set(changelog "")
set(newer_version "")
set(newer_date "")
foreach(heading IN LISTS headings)
  string(STRIP "${heading}" heading)
  if(NOT heading MATCHES "^## ([0-9]+(\\.[0-9]+)*) - (([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9]))$")
    message(FATAL_ERROR "${NOTES}: \"${heading}\" is not \"## VERSION - YYYY-MM-DD\"")
  endif()
  set(version "${CMAKE_MATCH_1}")
  set(date "${CMAKE_MATCH_3}")
  set(year "${CMAKE_MATCH_4}")
  set(day_text "${CMAKE_MATCH_6}")
  # Without their leading zeros, for the arithmetic.
  math(EXPR month "1${CMAKE_MATCH_5} - 100")
  math(EXPR day "1${CMAKE_MATCH_6} - 100")
  if(month LESS 1 OR month GREATER 12 OR day LESS 1 OR day GREATER 31)
    message(FATAL_ERROR "${NOTES}: \"${heading}\" has no valid date")
  endif()
  if(newer_version AND NOT (version VERSION_LESS newer_version AND
                            date STRLESS_EQUAL newer_date))
    message(FATAL_ERROR "${NOTES}: ${version} of ${date} stands after ${newer_version} of ${newer_date}: newest first")
  endif()
  set(newer_version "${version}")
  set(newer_date "${date}")

  # The section's text runs from its heading to the next one.
  string(FIND "${notes}" "\n${heading}\n" start)
  string(LENGTH "${heading}" length)
  math(EXPR start "${start} + 1 + ${length}")
  string(SUBSTRING "${notes}" ${start} -1 text)
  string(FIND "${text}" "\n## " next)
  if(NOT next EQUAL -1)
    string(SUBSTRING "${text}" 0 ${next} text)
  endif()
  string(STRIP "${text}" text)
  if(text STREQUAL "")
    message(FATAL_ERROR "${NOTES}: ${version} has no text")
  endif()
  string(REGEX REPLACE "\n([^\n])" "\n  \\1" text "${text}")

  day_of_week(${year} ${month} ${day} weekday)
  list(GET day_names ${weekday} day_name)
  math(EXPR index "${month} - 1")
  list(GET month_names ${index} month_name)
  string(APPEND changelog
    "${PACKAGE} (${version}) unstable; urgency=medium\n"
    "\n"
    "  ${text}\n"
    "\n"
    " -- ${MAINTAINER}  ${day_name}, ${day_text} ${month_name} ${year} 00:00:00 +0000\n"
    "\n")
endforeach()
string(STRIP "${changelog}" changelog)
file(WRITE "${OUT}" "${changelog}\n")
