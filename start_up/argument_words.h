#pragma once

// The argument words that run_program gets, as the system's start-up makes them
// from what main received (on DOS nothing: they come from the command tail).
// Each system has its own source file (argument_words-posix.cpp,
// argument_words-win32.cpp, argument_words-dos.cpp, argument_words-wasi.cpp),
// and the build picks one.

struct ArgumentWords {
    int count;                // the program's name included
    const char* const* words; // words[count] is null
    const char* unreadable;   // after -1: the word of a response file that cannot be read
};

// 0, or -1 when the words cannot all be made: the run is then refused, never
// made with a part of them, for a response file that cannot be read
// (refuse_unreadable_file with words.unreadable) or for words that do not fit
// the program's store (refuse_too_many_words, unreadable null).
int argument_words(int argc, char** argv, ArgumentWords& words);
