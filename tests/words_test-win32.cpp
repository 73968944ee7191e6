// The start-up words on Windows: the command line read in UTF-16 and split by
// the Windows rules, response files and wildcards expanded as DOS did, with the
// system's own files and folder listings.

#include "tests/screens.h"
#include "tests/windows_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A command line, as typed after the program's name, and the whole console of
// its run.
struct Line {
    std::wstring arguments;
    std::string console;
};

void expect_line(const Line& line, const std::string& dir)
{
    RunResult run = run_quirven_with(line.arguments, dir, nullptr);
    EXPECT_EQ(run.out, console_text(line.console)) << utf8_of(line.arguments);
    EXPECT_EQ(run.status, 0);
}

const std::string cz = "m\xc4\x9b\xc5\x99.zeb";  // two letters beyond Latin-1

// The code page of the console's texts, as the program takes it.
UINT text_code_page()
{
    return GetConsoleOutputCP() != 0 ? GetConsoleOutputCP() : GetOEMCP();
}

// Whether the code page of the console's texts is the OEM one of English,
// Western European or Czech Windows, with e with an acute accent at 0x82 and
// box drawing at 0xB0.
bool is_oem_code_page()
{
    const UINT code_page = text_code_page();
    return code_page == 437 || code_page == 850 || code_page == 852;
}

// A text as Notepad saves it as "Unicode" (UTF-16 LE) or "Unicode big endian",
// with its byte order mark.
std::string utf16_file(const std::string& text, bool big_endian)
{
    std::string bytes = big_endian ? "\xfe\xff" : "\xff\xfe";
    for (wchar_t unit : utf16_of(text)) {
        const char high = static_cast<char>(static_cast<unsigned>(unit) >> 8);
        const char low = static_cast<char>(unit & 0xff);
        bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// What refuses a command line for the response file of word.
std::string unreadable(const std::string& word)
{
    return "Chyba: nelze cist soubor argumentu " + word + "\n\n" + help() + refused;
}

TEST(WindowsWords, ResponseFilesAddTheirWords)
{
    ScratchDir dir;
    write_file(dir.path("data file.zeb"), zeb_longs({1, 2, 3}));
    write_file(dir.path(cz), zeb_longs({4, 5}));
    write_file(dir.path("l\xc3\xa9to.zeb"), zeb_longs({6, 7}));
    write_file(dir.path("in.zeb"), zeb_longs({8, 9}));
    // Quotes inside, lines in CR LF and LF, a quote left open closed by its line.
    write_file(dir.path("args.rsp"), "-fic \"data file.zeb\" -sl 3\r\n-typl 1\n-foc \"t.txt\n");
    write_file(dir.path("nested.rsp"), "@args.rsp -foc n.txt\r\n");
    write_file(dir.path("bom.rsp"), "\xef\xbb\xbf-fic " + cz + " -typl 1\r\n");
    write_file(dir.path("oem.rsp"), "-fic l\x82to.zeb -typl 1\r\n");
    // Notepad's encodings: UTF-16 in either byte order, UTF-8 without a mark.
    const std::string words = "-fic \"" + cz + "\" -foc \"t \xc3\xa9.txt\" -typl 1\r\n";
    write_file(dir.path("le.rsp"), utf16_file(words, false));
    write_file(dir.path("be.rsp"), utf16_file(words, true));
    write_file(dir.path("utf8.rsp"), words);
    // As "echo" in a batch file writes it on Czech Windows: m, e and r with carons.
    write_file(dir.path("852.rsp"), "-fic m\xd8\xfd.zeb -typl 1\r\n");
    write_file(dir.path("my list.rsp"), "-fic \"data file.zeb\" -sl 3 -typl 1");
    std::vector<Line> lines = {
        {L"@args.rsp", converted("data file.zeb", "t.txt", "3", "1", 3)},
        {L"@nested.rsp", converted("data file.zeb", "n.txt", "3", "1", 3)},
        {L"@bom.rsp", converted(cz, "out.txt", "2", "1", 2)},
        {L"@le.rsp", converted(cz, "t \xc3\xa9.txt", "2", "1", 2)},
        {L"@be.rsp", converted(cz, "t \xc3\xa9.txt", "2", "1", 2)},
        {L"@utf8.rsp", converted(cz, "t \xc3\xa9.txt", "2", "1", 2)},
        // The "@" typed without a quote, the name in quotes.
        {L"@\"my list.rsp\"", converted("data file.zeb", "out.txt", "3", "1", 3)},
        // Typed in quotes, the word is taken as it is.
        {L"-fic \"@args.rsp\"", not_opened("@args.rsp")},
    };
    // A file that is no UTF-8 is in the console's code page.
    if (is_oem_code_page())
        lines.push_back({L"@oem.rsp", converted("l\xc3\xa9to.zeb", "out.txt", "2", "1", 2)});
    if (text_code_page() == 852)
        lines.push_back({L"@852.rsp", converted(cz, "out.txt", "2", "1", 2)});
    for (const Line& line : lines)
        expect_line(line, dir.root);
}

// Without a response file's words the defaults would run and overwrite
// out.txt: a response file that cannot be read refuses the run, and out.txt is
// left as it was.
TEST(WindowsWords, ResponseFilesThatCannotBeReadRefuseTheRun)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_longs({8, 9}));
    write_file(dir.path("out.txt"), "kept");
    write_file(dir.path("self.rsp"), "-sl 2 @SELF.RSP\r\n");
    write_file(dir.path("outer.rsp"), "-typl 1 @\"no such.rsp\"\r\n");
    std::filesystem::create_directory(system_path(dir.path("folder.rsp")));
    const Line lines[] = {
        {L"@missing.rsp", unreadable("@missing.rsp")},
        {L"-fic @missing.rsp", unreadable("@missing.rsp")},
        {L"-sl 3 @self.rsp", unreadable("@SELF.RSP")},
        {L"@outer.rsp", unreadable("@no such.rsp")},
        {L"@folder.rsp", unreadable("@folder.rsp")},
        {L"@\"my list.rsp\"", unreadable("@my list.rsp")},
    };
    for (const Line& line : lines)
        expect_line(line, dir.root);
    EXPECT_EQ(read_file(dir.path("out.txt")), "kept");
}

TEST(WindowsWords, WildcardsGiveTheMatchingNames)
{
    ScratchDir dir;
    // Made out of their order: the words come sorted, a to z as capitals.
    for (const char* name : {"c.zeb", "B.zeb", "a.zeb", "a"})
        write_file(dir.path(name), zeb_longs({1, 2}));
    std::filesystem::create_directory(system_path(dir.path("sub")));
    write_file(dir.path("sub\\b1.zeb"), zeb_longs({3, 4}));
    write_file(dir.path("m\xc4\x9b\xc5\x99\x65n\xc3\xad.log"), zeb_longs({5, 6}));
    write_file(dir.path("\xf0\x9f\x98\x80x.log"), zeb_longs({7, 8}));
    const std::string cz_log = "m\xc4\x9b\xc5\x99\x65n\xc3\xad.log";
    const Line lines[] = {
        // Several matches: the first in the order is -fic's value, the rest stray.
        {L"-fic *.zeb -typl 1", converted("a.zeb", "out.txt", "2", "1", 2)},
        // One match, with the folder part as typed.
        {L"-fic sub\\b?.zeb -typl 1", converted("sub\\b1.zeb", "out.txt", "2", "1", 2)},
        {L"-fic sub/*.zeb -typl 1", converted("sub/b1.zeb", "out.txt", "2", "1", 2)},
        // "?" takes one character, of two bytes in UTF-8 or of two UTF-16 units.
        {L"-fic m?\u0159en?.log -typl 1", converted(cz_log, "out.txt", "2", "1", 2)},
        {L"-fic ?x.log -typl 1", converted("\xf0\x9f\x98\x80x.log", "out.txt", "2", "1", 2)},
        // No match, a folder that is not there, a wildcard in the folder part, a
        // pattern in quotes: each stays as typed.
        {L"-fic x*.zeb", not_opened("x*.zeb")},
        {L"-fic nowhere\\*.zeb", not_opened("nowhere\\*.zeb")},
        {L"-fic s?b\\b1.zeb", not_opened("s?b\\b1.zeb")},
        {L"-fic \"*.zeb\"", not_opened("*.zeb")},
        // "*.*" is every name, one without an extension too ("a" comes before
        // "a.zeb"), a folder among them.
        {L"-fic *.* -typl 1", converted("a", "out.txt", "2", "1", 2)},
        {L"-fic s*.*", not_opened("sub")},
    };
    for (const Line& line : lines)
        expect_line(line, dir.root);
}

// Words that do not fit the store refuse the run: a response file larger than
// the store; one in the console's code page that fits until it is UTF-8, three
// bytes for each of its box-drawing bytes; and a wildcard over more long names
// than the store holds.
TEST(WindowsWords, TooManyWordsRefuseTheRun)
{
    ScratchDir dir;
    write_file(dir.path("big.rsp"), std::string(std::size_t{300} * 1024, 'a'));
    write_file(dir.path("wide.rsp"), std::string(std::size_t{100} * 1024, '\xb0'));
    std::filesystem::create_directory(system_path(dir.path("many")));
    for (int i = 0; i < 1400; ++i)
        write_file(dir.path("many\\" + std::to_string(i) + std::string(200, 'n')), "");
    const std::string too_many = "Chyba: prilis mnoho argumentu\n\n" + help() + refused;
    std::vector<std::wstring> lines = {L"@big.rsp", L"many\\*"};
    if (is_oem_code_page())
        lines.emplace_back(L"@wide.rsp");
    for (const std::wstring& arguments : lines)
        expect_line({arguments, too_many}, dir.root);
}

// Every match is a word of its own: three options, each without its value.
TEST(WindowsWords, EveryMatchIsAWord)
{
    ScratchDir dir;
    for (const char* name : {"-a", "-b", "-c"})
        write_file(dir.path(name), "");
    const std::string no_value = "Chyba: navesti nema argument\n";
    expect_line({L"-?", no_value + no_value + no_value + "\n" + help() + refused}, dir.root);
}

}  // namespace
