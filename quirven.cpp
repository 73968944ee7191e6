#include "front_end/front_end.h"
#include "start_up/argument_words.h"

int main(int argc, char** argv)
{
    ArgumentWords words = {0, nullptr, nullptr};
    if (argument_words(argc, argv, words) != 0)
        return words.unreadable != nullptr ? refuse_unreadable_file(words.unreadable)
                                           : refuse_too_many_words();
    return run_program(words.count, words.words);
}
