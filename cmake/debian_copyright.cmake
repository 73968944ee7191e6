# Writes the Debian package's copyright file in Debian's machine-readable
# format from the licence: the holder from its "Copyright (c)" line, the
# terms from the text after it.
#   cmake -DLICENSE=<LICENSE> -DNAME=<upstream name> -DOUT=<file> -P debian_copyright.cmake
file(READ "${LICENSE}" licence)
string(REPLACE "\r\n" "\n" licence "${licence}")
if(NOT licence MATCHES "(^|\n)Copyright \\(c\\) ([^\n]+)\n+(.+)$")
  message(FATAL_ERROR "${LICENSE} has no line \"Copyright (c) YEAR HOLDER\" before its terms")
endif()
set(holder "${CMAKE_MATCH_2}")
string(STRIP "${CMAKE_MATCH_3}" terms)
# A continuation line begins with a space; an empty line of the text is " .".
string(REGEX REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REGEX REPLACE "\n" "\n " terms "${terms}")

file(WRITE "${OUT}"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${NAME}\n"
  "Comment: The MIT licence, which Debian names Expat.\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: Expat\n"
  " ${terms}\n")
