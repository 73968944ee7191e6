# Writes the text file IN as OUT with CR LF line ends, as Windows' and DOS'
# editors expect: cmake -DIN=<file> -DOUT=<file> [-DASCII=ON] -P crlf_text.cmake
# With ASCII on, a byte that is no printable ASCII, TAB or line end fails
# the step, since DOS and old Windows editors would show it garbled.
file(READ "${IN}" text)
if(ASCII AND text MATCHES "[^\t\r\n -~]")
  string(REGEX MATCH "[^\n]*[^\t\r\n -~]" line "${text}")
  message(FATAL_ERROR "${IN} is not plain ASCII: ${line}")
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
