#pragma once

// File names as their user typed them. Each system has its own source file
// (names-posix.cpp, names-win32.cpp, names-dos.cpp, names-wasi.cpp), and the
// build picks one.

#include <cstddef>

// How long a name is as it was typed, the measure of the program's limit on
// names: its bytes where names are bytes, its characters on Windows, where the
// program holds names in UTF-8. Never less than a quarter of its bytes, the
// most that UTF-8 takes for one character.
std::size_t typed_length(const char* name);
