# Writes the text file IN as OUT with CR LF line ends, as Windows' editors
# expect: cmake -DIN=<file> -DOUT=<file> -P crlf_text.cmake
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
