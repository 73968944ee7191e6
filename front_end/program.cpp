#include "front_end/front_end.h"

#include "conversion/convert_file.h"
#include "platform/console.h"
#include "platform/files.h"

#include <cstring>

namespace {

constexpr Settings defaults = {"in.zeb", "out.txt", 2, Double};

char fold_ascii_case(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool names_equal_ignoring_case(const char* a, const char* b)
{
    for (; *a && fold_ascii_case(*a) == fold_ascii_case(*b); ++a, ++b) {
    }
    return fold_ascii_case(*a) == fold_ascii_case(*b);
}

// Two names of one file (links, ./a beside a, an absolute path) would let the
// output empty the input.
bool name_one_file(const char* a, const char* b)
{
    return same_file(identity_of_name(a), identity_of_name(b));
}

bool settings_accepted(const Settings& s)
{
    return static_cast<std::uint32_t>(s.typl) <= Long && s.sl > 0 &&
           !names_equal_ignoring_case(s.fic, s.foc) && !name_one_file(s.fic, s.foc);
}

void show_help(const Settings& settings)
{
    show_info(Banner, Usage, settings);
    show_info(Parameters, Example, settings);
}

void refuse(const Settings& settings)
{
    show_help(settings);
    console_print("Chyba: spatne argumenty\n\n");
}

}  // namespace

int run_program(int argc, const char* const argv[])
{
    Settings settings = defaults;
    if (argc <= 1) {
        show_help(settings);
        return 0;
    }
    if (read_options(argc, argv, settings) != 0) {
        console_print("\n");
        refuse(settings);
        return 0;
    }
    if (!settings_accepted(settings)) {
        refuse(settings);
        return 0;
    }
    show_info(Banner, NoTrailer, settings);
    show_info(Parameters, NoTrailer, settings);
    convert_file(settings.fic, settings.foc, settings.sl, static_cast<DataType>(settings.typl));
    return 0;
}

int refuse_too_many_words()
{
    console_print("Chyba: prilis mnoho argumentu\n\n");
    refuse(defaults);
    return 0;
}

int refuse_unreadable_file(const char* word)
{
    console_print("Chyba: nelze cist soubor argumentu %s\n\n", word);
    refuse(defaults);
    return 0;
}
