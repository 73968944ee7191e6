// The one formatter of every console's texts: the format's bytes, its texts
// and its numbers, and the console's line end for every LF, in pieces that hold
// no LF of their own. Which formats compile is tested by console_formats.cmake.

#include "platform/console_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct Written {
    std::string text;
    bool stray_line_feed = false;  // a piece other than the line end held a LF
};

const char* const CR_LF = "\r\n";

void write_piece(void* context, const char* text, std::size_t length)
{
    Written& written = *static_cast<Written*>(context);
    const std::string piece(text, length);
    written.stray_line_feed = written.stray_line_feed ||
                              (piece.find('\n') != std::string::npos && piece != CR_LF);
    written.text += piece;
}

TEST(ConsoleText, ConversionsAndLineEnds)
{
    struct Case {
        const char* format;
        std::vector<ConsoleArgument> arguments;
        std::string text;  // with CR LF line ends
    };
    const Case cases[] = {
        {"Otevren soubor %s\n", {console_argument("a.zeb")}, "Otevren soubor a.zeb\r\n"},
        {"Zapsano %lld cisel do %lld radku\n",
         {console_argument(5LL), console_argument(2LL)},
         "Zapsano 5 cisel do 2 radku\r\n"},
        {"%lld %lld %lld %lld", {console_argument(0LL), console_argument(-1LL),
                                 console_argument(LLONG_MIN), console_argument(LLONG_MAX)},
         "0 -1 -9223372036854775808 9223372036854775807"},
        {"%lld\n", {console_argument(2147483649LL)}, "2147483649\r\n"},
        // A LF in a text is a line end too, as in the format.
        {">%s<\n", {console_argument("a\nb\n")}, ">a\r\nb\r\n<\r\n"},
        {"%s%lld%s", {console_argument(""), console_argument(7LL), console_argument("x")}, "7x"},
        {"\n\nChyba: spatne argumenty\n\n", {}, "\r\n\r\nChyba: spatne argumenty\r\n\r\n"},
        {"no line end", {}, "no line end"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        std::vector<ConsoleArgument> arguments = c.arguments;
        arguments.push_back({nullptr, 0});
        Written written;
        write_console_text({CR_LF, write_piece, &written}, c.format, arguments.data());
        EXPECT_EQ(written.text, c.text) << c.format;
        EXPECT_FALSE(written.stray_line_feed) << c.format;
    }
}

// A console whose line end is a bare LF gets the text as it is.
TEST(ConsoleText, LineFeedAsTheLineEnd)
{
    const ConsoleArgument arguments[] = {console_argument("a\nb"), console_argument(-12LL), {nullptr, 0}};
    Written written;
    write_console_text({"\n", write_piece, &written}, "%s|%lld\n\n", arguments);
    EXPECT_EQ(written.text, "a\nb|-12\n\n");
}

}  // namespace
