#pragma once

// The command-line front end: the run settings, the option parser and the screens.

#include "conversion/convert_file.h"

#include <cstddef>
#include <cstdint>

// The longest file name the program takes, as it was typed: in bytes, or in
// characters where the system counts them so (typed_length).
inline constexpr std::size_t MAX_NAME_LENGTH = 127;

// The bytes of a name field: the longest name with up to 4 bytes per character
// (UTF-8), and a terminator.
inline constexpr std::size_t NAME_FIELD_SIZE = 4 * MAX_NAME_LENGTH + 1;

// The settings of one run, named as on the command line and in the settings table.
struct Settings {
    char fic[NAME_FIELD_SIZE];  // input file name
    char foc[NAME_FIELD_SIZE];  // output file name
    std::int32_t sl;            // number of columns
    std::int32_t typl;          // data type code, a DataType when accepted
};

enum InfoBlock : int { Banner = 0, Parameters = 1 };
enum InfoTrailer : int { NoTrailer = 0, Usage = 1, Example = 2 };

// The entry point: returns the exit status, 0 in every course.
int run_program(int argc, const char* const argv[]);

// The course of a command line whose words did not all fit the start-up's
// store: it is refused as a whole, never run with a part of its words. Returns
// the exit status, 0.
int refuse_too_many_words();

// The course of a command line with a response file that the start-up cannot
// read, named by its word "@name": refused as a whole too. Returns the exit
// status, 0.
int refuse_unreadable_file(const char* word);

// Reads the option words after argv[0] into settings; returns 0, or -1 when an
// option was unusable (its message is printed as it is met).
int read_options(int argc, const char* const argv[], Settings& settings);

// 1 when word is an option word: "-" not followed by a decimal digit.
int is_option_word(const char* word);

// Converts text to a saturated 32-bit integer and stores it in target in every
// case; returns 0, or -1 with a message when text is no number.
int read_long_value(std::int32_t& target, const char* text);

// Prints a block of the screens and then a trailer.
void show_info(InfoBlock block, InfoTrailer trailer, const Settings& settings);
