#include "start_up/argument_words.h"

// The words as the C runtime split the command line: its quotes and
// backslashes read, no response file read and no wildcard expanded.
int argument_words(int argc, char** argv, ArgumentWords& words)
{
    words = {argc, argv};
    return 0;
}
