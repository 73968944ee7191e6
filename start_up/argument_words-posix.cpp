#include "start_up/argument_words.h"

// The shell has split the line, read the quotes and expanded the wildcards:
// the words are taken as they come.
int argument_words(int argc, char** argv, ArgumentWords& words)
{
    words = {argc, argv, nullptr};
    return 0;
}
