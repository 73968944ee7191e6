#pragma once

// Every text that the program prints on the console goes through here, one
// source file a system: console-posix.cpp, console-win32.cpp and
// console-dos.cpp; the build picks one. The texts use two conversions alone, so
// that the DOS program, which has no C library, formats them itself:
//   %s    a text
//   %lld  a long long: every number, counts, settings and sizes alike
// and every line ends in a bare LF, which the console turns into its own line end.

// Prints the format with its arguments, as printf does.
[[gnu::format(printf, 1, 2)]] void console_print(const char* format, ...);

// Hands everything printed so far to the console, as the conversion does
// before it writes a table that may be the console too. What is still held
// when the program ends reaches the console all the same.
void console_flush();
