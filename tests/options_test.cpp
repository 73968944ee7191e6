/*
 * Pins down how the command line becomes Settings: which words count as options, how a number is
 * read, and what read_options stores, returns and prints. The option tests start from the same
 * defaults and go through check, which compares all four settings, the status and the captured
 * output, so a row also proves that nothing else changed.
 */
#include "front_end/front_end.h"
#include "tests/screens.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(IsOptionWord, DashNotFollowedByDigit)
{
    // A dash before a digit has to stay a value, or negative numbers could not be given: the
    // ReadOptions table relies on this to read -4 after -sl, and -5 as a file name after -fic.
    struct Case {
        const char* word;
        int expected;
    };
    const Case cases[] = {
        {"-fic", 1}, {"-", 1}, {"-x", 1}, {"--", 1}, {"-.5", 1},
        {"-5", 0},   {"-0.5", 0}, {"-9", 0}, {"fic", 0}, {"", 0}, {"5", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_option_word(c.word), c.expected) << c.word;
}

TEST(ReadLongValue, ConvertsSaturatesAndRefusesNonNumbers)
{
    const std::string wrong_type = "Chyba: nespravny typ argumentu >";
    struct Case {
        const char* text;
        std::int32_t value;
        int status;
    };
    // Zero is accepted only as the exact text "0"; "00", "+0" and " 0" are refused like words.
    // Trailing text is ignored once a number has been read, so "3abc" gives 3. 4294967296 is 2 to
    // the 32nd, which would turn into 0 if the value were cut to 32 bits instead of saturated. The
    // "\xb3" literal is split so that the 5 does not become part of the hex escape.
    const Case cases[] = {
        {"3", 3, 0},
        {"3abc", 3, 0},
        {"-5", -5, 0},
        {"+7", 7, 0},
        {" \t\n\v\f\r42", 42, 0},
        {"0", 0, 0},
        {"2147483647", INT_MAX, 0},
        {"2147483648", INT_MAX, 0},
        {"99999999999999999999999999", INT_MAX, 0},
        {"-2147483648", INT_MIN, 0},
        {"-2147483649", INT_MIN, 0},
        {"-99999999999999999999999999", INT_MIN, 0},
        {"4294967296", INT_MAX, 0},
        {"abc", 0, -1},
        {"", 0, -1},
        {"00", 0, -1},
        {"+0", 0, -1},
        {"-0", 0, -1},
        {" 0", 0, -1},
        {"0x", 0, -1},
        {"-", 0, -1},
        {"\xb3" "5", 0, -1},  // bytes above 127 are never digits or space
    };
    for (const Case& c : cases) {
        // 77 is no row's expected value, so a refused text must be seen to store 0, not merely
        // leave the target alone.
        std::int32_t target = 77;
        start_capture();
        int status = read_long_value(target, c.text);
        std::string printed = end_capture();
        EXPECT_EQ(target, c.value) << c.text;
        EXPECT_EQ(status, c.status) << c.text;
        if (c.status == 0)
            EXPECT_EQ(printed, "") << c.text;
        else
            EXPECT_EQ(printed, captured_text(wrong_type + c.text + "<, ocekavan typ long\n"));
    }
}

// Rows that leave typl untouched expect 0 for it, so they hold only while Double equals 0.
const Settings defaults = {"in.zeb", "out.txt", 2, Double};

// The words leave out the program name, which check puts in front. The settings are the complete
// expected state, including on failure, since options read before an error keep their effect.
struct ParseCase {
    std::vector<std::string> words;
    int status;
    Settings settings;
    std::string printed;
};

const std::string no_value = "Chyba: navesti nema argument\n";

void check(const ParseCase& c)
{
    // The pointers borrow from the words of c, which outlives the call. No null pointer ends the
    // array, so the count is the only limit read_options is given.
    std::vector<const char*> argv = {"quirven"};
    std::string shown = "quirven";
    for (const std::string& w : c.words) {
        argv.push_back(w.c_str());
        shown += " " + w;
    }
    Settings settings = defaults;
    start_capture();
    int status = read_options(static_cast<int>(argv.size()), argv.data(), settings);
    std::string printed = end_capture();
    EXPECT_EQ(status, c.status) << shown;
    EXPECT_STREQ(settings.fic, c.settings.fic) << shown;
    EXPECT_STREQ(settings.foc, c.settings.foc) << shown;
    EXPECT_EQ(settings.sl, c.settings.sl) << shown;
    EXPECT_EQ(settings.typl, c.settings.typl) << shown;
    EXPECT_EQ(printed, c.printed) << shown;
}

TEST(ReadOptions, Table)
{
    // The status follows the last option handled: "-sl x" alone gives -1, but with "-typl 1" after
    // it gives 0, though the message is still printed and sl has become 0. An option word is not
    // taken as a value, so in "-fic -sl 3" the name is reported missing and sl is still set to 3.
    // Unknown options with a value and stray words pass silently, and a repeated option keeps its
    // last value.
    const ParseCase cases[] = {
        {{"-fic", "a.zeb", "-sl", "3"}, 0, {"a.zeb", "out.txt", 3, 0}, ""},
        {{"-foc", "b.txt", "-typl", "1"}, 0, {"in.zeb", "b.txt", 2, 1}, ""},
        {{"-sl"}, -1, defaults, no_value},
        {{"-sl", "-typl", "1"}, 0, {"in.zeb", "out.txt", 2, 1}, no_value},
        {{"-fic", "-sl", "3"}, 0, {"in.zeb", "out.txt", 3, 0}, no_value},
        {{"-sl", "3", "-fic"}, -1, {"in.zeb", "out.txt", 3, 0}, no_value},
        {{"-sl", "x"}, -1, {"in.zeb", "out.txt", 0, 0},
         "Chyba: nespravny typ argumentu >x<, ocekavan typ long\n"},
        {{"-sl", "x", "-typl", "1"}, 0, {"in.zeb", "out.txt", 0, 1},
         "Chyba: nespravny typ argumentu >x<, ocekavan typ long\n"},
        {{"-sl", "-4"}, 0, {"in.zeb", "out.txt", -4, 0}, ""},
        {{"-fic", "-5"}, 0, {"-5", "out.txt", 2, 0}, ""},
        {{"-typl", "1", "extra", "-foc", "b.txt"}, 0, {"in.zeb", "b.txt", 2, 1}, ""},
        {{"hello"}, 0, defaults, ""},
        {{"-x", "5"}, 0, defaults, ""},
        {{"-x"}, -1, defaults, no_value},
        {{"-"}, -1, defaults, no_value},
        {{"-FIC", "a.zeb"}, 0, defaults, ""},
        {{"-ficx", "a.zeb"}, 0, defaults, ""},
        {{"-sl", "3", "-sl", "4"}, 0, {"in.zeb", "out.txt", 4, 0}, ""},
        {{"-fic", "a", "-fic", "b"}, 0, {"b", "out.txt", 2, 0}, ""},
        {{"-sl", "99999999999"}, 0, {"in.zeb", "out.txt", INT_MAX, 0}, ""},
        {{"-sl", "-99999999999"}, 0, {"in.zeb", "out.txt", INT_MIN, 0}, ""},
        {{"-fic", ""}, 0, {"", "out.txt", 2, 0}, ""},
    };
    for (const ParseCase& c : cases)
        check(c);
}

TEST(ReadOptions, NamesOfUpTo127BytesFitAndLongerOnesAreRefusedWhole)
{
    const std::string longest(MAX_NAME_LENGTH, 'a');
    const std::string too_long(MAX_NAME_LENGTH + 1, 'b');
    const std::string refused_name = name_too_long(too_long);
    Settings longest_in = defaults;
    // The extra byte copies the terminator, so fic must have room for MAX_NAME_LENGTH + 1 bytes.
    std::memcpy(longest_in.fic, longest.c_str(), longest.size() + 1);
    // A name one byte too long leaves the default in place instead of a shortened copy. Unlike a
    // wrong number, it keeps the status at -1 even when a later option succeeds and is stored.
    const ParseCase cases[] = {
        {{"-fic", longest}, 0, longest_in, ""},
        {{"-foc", too_long}, -1, defaults, refused_name},
        {{"-fic", too_long}, -1, defaults, refused_name},
        // A later successful option does not make the refused name acceptable.
        {{"-fic", too_long, "-sl", "3"}, -1, {"in.zeb", "out.txt", 3, 0}, refused_name},
    };
    for (const ParseCase& c : cases)
        check(c);
}

}  // namespace
