#include "start_up/argument_words.h"

// The host hands over the words it was given, each whole: the web page gives
// its four settings as four options and their values.
int argument_words(int argc, char** argv, ArgumentWords& words)
{
    words = {argc, argv, nullptr};
    return 0;
}
