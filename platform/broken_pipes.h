#pragma once

// What a write to a pipe whose reader has gone does to the program, one source
// file a system: broken_pipes-posix.cpp, broken_pipes-win32.cpp and
// broken_pipes-dos.cpp; the build picks one.

// A pipe whose reader has gone makes writes fail instead of ending the program.
void keep_running_on_broken_pipes();
