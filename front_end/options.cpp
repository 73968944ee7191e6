#include "front_end/front_end.h"

#include "platform/console.h"
#include "platform/names.h"

#include <cstring>

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The C locale's white space, fixed here so that no locale can widen it.
bool is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Copies a name value; a name that is too long is refused whole, never cut.
// typed_length never counts less than a quarter of the bytes: what it lets
// through fits the field.
int read_name_value(char (&target)[NAME_FIELD_SIZE], const char* text)
{
    if (typed_length(text) > MAX_NAME_LENGTH) {
        console_print("Chyba: jmeno souboru je delsi nez %lld znaku >%s<\n",
                      static_cast<long long>(MAX_NAME_LENGTH), text);
        return -1;
    }
    std::memcpy(target, text, std::strlen(text) + 1);
    return 0;
}

}  // namespace

int is_option_word(const char* word)
{
    return word[0] == '-' && !is_digit(word[1]) ? 1 : 0;
}

int read_long_value(std::int32_t& target, const char* text)
{
    const char* p = text;
    while (is_space(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Accumulate the magnitude, capped just past the 32-bit range so that any
    // number of digits saturates instead of overflowing.
    constexpr std::int64_t cap = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    for (; is_digit(*p); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > cap)
            magnitude = cap;
    }
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    target = static_cast<std::int32_t>(value);

    if (value != 0 || std::strcmp(text, "0") == 0)
        return 0;
    console_print("Chyba: nespravny typ argumentu >%s<, ocekavan typ long\n", text);
    return -1;
}

int read_options(int argc, const char* const argv[], Settings& settings)
{
    int status = 0;
    // A refused name refuses the run even when later options succeed: converting
    // some other file than the one named would be worse than stopping.
    bool name_refused = false;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (!is_option_word(option))
            continue;
        if (i + 1 == argc || is_option_word(argv[i + 1])) {
            console_print("Chyba: navesti nema argument\n");
            status = -1;
            continue;
        }
        const char* value = argv[++i];
        if (std::strcmp(option, "-fic") == 0) {
            if (read_name_value(settings.fic, value) != 0)
                status = -1, name_refused = true;
        } else if (std::strcmp(option, "-foc") == 0) {
            if (read_name_value(settings.foc, value) != 0)
                status = -1, name_refused = true;
        } else if (std::strcmp(option, "-sl") == 0) {
            status = read_long_value(settings.sl, value);
        } else if (std::strcmp(option, "-typl") == 0) {
            status = read_long_value(settings.typl, value);
        }
    }
    return name_refused ? -1 : status;
}
