# Writes the bytes of the file IN as a script that sets the variable NAME to
# their hexadecimal digits, for a page that can load scripts alone:
#   cmake -DIN=quirven.wasm -DOUT=quirven_wasm.js -DNAME=QUIRVEN_WASM -P cmake/hex_text.cmake
file(READ "${IN}" digits HEX)
file(WRITE "${OUT}" "var ${NAME} = \"${digits}\";\n")
