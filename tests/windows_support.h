#pragma once

// Helpers for the tests of what only Windows has: command lines in UTF-16, and
// the program's standard streams on handles of the test's choosing.

#include "tests/test_support.h"

#include <windows.h>

#include <string>
#include <vector>

// The words as run_quirven puts them on the program's command line, quoted by
// the C runtime's rules, in UTF-16.
std::wstring command_line(const std::vector<std::string>& args);

// Runs the built quirven as run_quirven does, with arguments as the command line
// after the program's name (UTF-16 may hold what no UTF-8 does, a lone
// surrogate). Its standard input is input, or the null device when that is
// null; its standard output is output, whose handle the caller keeps, or when
// that is null a pipe read into out.
RunResult run_quirven_with(const std::wstring& arguments, const std::string& dir, HANDLE input,
                           HANDLE output = nullptr);

// The system's own conversions between UTF-8 and UTF-16, not the program's.
std::wstring utf16_of(const std::string& text);
std::string utf8_of(const std::wstring& text);
