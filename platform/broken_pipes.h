#pragma once

// This header says what a write to a pipe whose reader has gone does to the
// program. Each system has its own source file (broken_pipes-posix.cpp,
// broken_pipes-win32.cpp, broken_pipes-dos.cpp, broken_pipes-wasi.cpp), and
// the build picks one.

// A pipe whose reader has gone makes writes fail instead of ending the program.
void keep_running_on_broken_pipes();
