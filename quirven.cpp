#include "front_end/front_end.h"
#include "platform/broken_pipes.h"
#include "start_up/argument_words.h"

int main(int argc, char** argv)
{
    // A pipe whose reader has gone, as the table or as the console, must fail
    // its writes rather than end the program: a lost table is then reported and
    // the exit status stays 0.
    keep_running_on_broken_pipes();
    ArgumentWords words = {0, nullptr, nullptr};
    if (argument_words(argc, argv, words) != 0)
        return words.unreadable != nullptr ? refuse_unreadable_file(words.unreadable)
                                           : refuse_too_many_words();
    return run_program(words.count, words.words);
}
