#pragma once

// The argument words that run_program gets, as the system's start-up makes them
// from what main received (on DOS nothing: they come from the command tail).
// Each system has its own source file (argument_words-posix.cpp,
// argument_words-win32.cpp, argument_words-dos.cpp), and the build picks one.

struct ArgumentWords {
    int count;                // the program's name included
    const char* const* words; // words[count] is null
};

// 0, or -1 when the words do not all fit the program's store: the run is then
// refused (refuse_too_many_words), never made with a part of them.
int argument_words(int argc, char** argv, ArgumentWords& words);
