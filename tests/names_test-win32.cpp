// Names on Windows: the program holds them in UTF-8 and hands them to the wide
// calls in UTF-16, so that every name opens the file it names whatever the code
// page; its limit of 127 counts the characters typed; Linux's /dev/ names mean
// the same.

#include "front_end/front_end.h"
#include "platform/names.h"
#include "platform/utf16.h"
#include "tests/screens.h"
#include "tests/windows_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes)
        text.append({digits[c >> 4], digits[c & 15], ' '});
    return text;
}

std::string repeated(const std::string& text, std::size_t times)
{
    std::string all;
    for (std::size_t i = 0; i < times; ++i)
        all += text;
    return all;
}

TEST(Utf16, EveryTextComesBackFromARoundTrip)
{
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    const Case cases[] = {
        {L"", ""},
        {L"in.zeb", "in.zeb"},
        {L"m\u011b\u0159en\u00ed.zeb", "m\xc4\x9b\xc5\x99\x65n\xc3\xad.zeb"},
        {L"\u03b1\u03b2\u03b3-\u65e5\u672c", "\xce\xb1\xce\xb2\xce\xb3-\xe6\x97\xa5\xe6\x9c\xac"},
        {L"\u007f\u0080\u07ff\u0800\uffff", "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"},
        // A pair is one character of four bytes, from U+10000 up to U+10FFFF.
        {L"\xd83d\xde00", "\xf0\x9f\x98\x80"},
        {L"\xd800\xdc00\xdbff\xdfff", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
        // Lone surrogates keep their code points, as three bytes each.
        {L"a\xd800", "a\xed\xa0\x80"},
        {L"\xdfff" L"b", "\xed\xbf\xbf" "b"},
        {L"\xdc00\xd800", "\xed\xb0\x80\xed\xa0\x80"},
    };
    for (const Case& c : cases) {
        char utf8[64];
        ASSERT_EQ(utf8_from_utf16(c.wide.c_str(), c.wide.size(), utf8, sizeof utf8),
                  static_cast<int>(c.utf8.size()))
            << hex(c.utf8);
        EXPECT_EQ(hex(utf8), hex(c.utf8));
        wchar_t wide[64];
        ASSERT_EQ(utf16_from_utf8(utf8, wide, 64), 0) << hex(c.utf8);
        EXPECT_EQ(std::wstring(wide), c.wide) << hex(c.utf8);
    }
}

TEST(Utf16, WhatIsNoUtf8NamesNoFile)
{
    const char* const texts[] = {
        "\x80",              // a continuation byte alone
        "a\xc5",             // a sequence cut short by the end
        "\xe6\x97\x61",       // ... or by a byte that does not continue it ("a")
        "\xc0\xaf",          // overlong forms of "/"
        "\xe0\x80\xaf",
        "\xf0\x80\x80\xaf",
        "\xf4\x90\x80\x80",  // past U+10FFFF
        "\xf5\x80\x80\x80",
        "\xff",
    };
    for (const char* text : texts) {
        wchar_t wide[16];
        EXPECT_EQ(utf16_from_utf8(text, wide, 16), -1) << hex(text);
    }
}

TEST(Utf16, TextsThatDoNotFitAreRefused)
{
    wchar_t wide[4];
    EXPECT_EQ(utf16_from_utf8("abc", wide, 4), 0);
    EXPECT_EQ(utf16_from_utf8("abcd", wide, 4), -1);
    EXPECT_EQ(utf16_from_utf8("ab\xf0\x9f\x98\x80", wide, 4), -1);  // a pair needs two units
    EXPECT_EQ(utf16_from_utf8("a\xf0\x9f\x98\x80", wide, 4), 0);
    EXPECT_EQ(utf16_from_utf8("", wide, 0), -1);

    char utf8[4];
    EXPECT_EQ(utf8_from_utf16(L"\u0159a", 2, utf8, 4), 3);
    EXPECT_EQ(utf8_from_utf16(L"\u0159ab", 3, utf8, 4), -1);
    EXPECT_EQ(utf8_from_utf16(L"\u65e5", 1, utf8, 3), -1);
    EXPECT_EQ(utf8_from_utf16(L"", 0, utf8, 1), 0);
    EXPECT_EQ(utf8_from_utf16(L"", 0, utf8, 0), -1);
}

// The console's texts: as many whole characters as fit, anything shown.
TEST(Utf16, PartsOfTextsForTheConsole)
{
    struct Case {
        std::string text;
        std::size_t room;
        std::wstring wide;
        std::size_t used;
    };
    const Case cases[] = {
        {"Otevren soubor \xc5\x99.zeb\n", 64, L"Otevren soubor \u0159.zeb\n", 22},
        {"ab", 1, L"a", 1},
        {"a\xf0\x9f\x98\x80", 2, L"a", 1},  // a pair is never cut
        {"a\xf0\x9f\x98\x80", 3, L"a\xd83d\xde00", 5},
        {std::string("a\0b", 3), 8, std::wstring(L"a\0b", 3), 3},
        // What is no UTF-8 shows as replacement characters, a byte each.
        {"\xff" "a", 8, L"\xfffd" L"a", 2},
        {"a\xe6\x97", 8, L"a\xfffd\xfffd", 3},
        {"\xc0\xaf", 8, L"\xfffd\xfffd", 2},
        {"", 8, L"", 0},
    };
    for (const Case& c : cases) {
        wchar_t wide[64];
        std::size_t used = 99;
        const std::size_t n = utf16_from_utf8_part(c.text.data(), c.text.size(), wide, c.room, used);
        EXPECT_EQ(std::wstring(wide, n), c.wide) << hex(c.text);
        EXPECT_EQ(used, c.used) << hex(c.text);
    }
}

TEST(TypedLength, CountsCharactersAndNeverLessThanAQuarterOfTheBytes)
{
    struct Case {
        const char* name;
        std::size_t length;
    };
    const Case cases[] = {
        {"", 0},
        {"in.zeb", 6},
        {"m\xc4\x9b\xc5\x99\x65n\xc3\xad", 6},
        {"\xe6\x97\xa5\xe6\x9c\xac", 2},
        {"\xf0\x9f\x98\x80", 1},
        {"\xed\xa0\x80", 1},  // a lone surrogate
        // Bytes out of place: each one counts.
        {"\x80\x80\x80\x80\x80", 5},
        {"a\x80", 2},
        {"\xc5", 1},
        {"\xf0\x9f\x98\x80\x80", 2},
        {"\xff\xff\xff", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typed_length(c.name), c.length) << hex(c.name);
}

// The name fields hold 127 characters of any size; the 128th refuses the name.
TEST(ReadOptions, NamesOfUpTo127CharactersOfAnySizeFit)
{
    struct Case {
        std::string name;
        int status;
    };
    const Case cases[] = {
        {repeated("\xc5\x99", 127), 0},          // 254 bytes
        {repeated("\xe6\x97\xa5", 127), 0},      // 381 bytes
        {repeated("\xf0\x9f\x98\x80", 127), 0},  // 508 bytes: the field's size less one
        {repeated("\xc5\x99", 64), 0},           // 128 bytes, over the limit in bytes
        {repeated("\xc5\x99", 128), -1},
        {repeated("\xf0\x9f\x98\x80", 128), -1},
    };
    for (const Case& c : cases) {
        for (const char* option : {"-fic", "-foc"}) {
            Settings settings = {"in.zeb", "out.txt", 2, Double};
            const char* argv[] = {"quirven", option, c.name.c_str()};
            start_capture();
            const int status = read_options(3, argv, settings);
            const std::string printed = end_capture();
            EXPECT_EQ(status, c.status) << option << " " << c.name.size() << " bytes";
            const std::string fic = settings.fic;
            const std::string foc = settings.foc;
            const std::string& set = std::string(option) == "-fic" ? fic : foc;
            if (c.status == 0) {
                EXPECT_EQ(set, c.name);
                EXPECT_EQ(printed, "");
            } else {
                EXPECT_EQ(set, std::string(option) == "-fic" ? "in.zeb" : "out.txt");
                EXPECT_TRUE(printed.starts_with("Chyba: jmeno souboru je delsi nez 127 znaku >"))
                    << printed;
            }
        }
    }
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE listing = FindFirstFileW((utf16_of(folder) + L"\\*").c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(utf8_of(name));
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WindowsNames, NamesInAnyLanguageOpenTheFilesTheyName)
{
    struct Case {
        const char* what;
        std::string fic;
        std::string foc;
    };
    const Case cases[] = {
        {"Czech", "m\xc4\x9b\xc5\x99\x65n\xc3\xad.zeb", "v\xc3\xbdstup-\xc5\x99.txt"},
        {"Greek and Japanese, in no code page of Czech or English Windows",
         "\xce\xb1\xce\xb2\xce\xb3-\xe6\x97\xa5\xe6\x9c\xac.zeb", "\xce\xb4\xce\xb5.txt"},
        {"Czech, Greek and Japanese at once, in no ANSI code page",
         "\xc5\x99-\xce\xb1-\xe6\x97\xa5.zeb", "\xc5\xbe-\xe4\xb8\xad.txt"},
        {"past U+FFFF, two UTF-16 units each", "\xf0\x9f\x98\x80.zeb", "\xf0\x9f\x93\x88.txt"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_file(dir.path(c.fic), zeb_longs({1, 2, 3}));
        expect_course({{"-fic", c.fic, "-foc", c.foc, "-typl", "1", "-sl", "3"},
                       converted(c.fic, c.foc, "3", "1", 3)},
                      dir.root);
        EXPECT_EQ(read_file(dir.path(c.foc)), "1\t2\t3\r\n") << c.what;
        std::vector<std::string> expected = {c.fic, c.foc};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names_in(dir.root), expected) << c.what;
    }
}

// Through the ANSI calls, a code page that lacks a letter of a name puts a
// look-alike in its place: m\u011b\u0159eni.zeb became mereni.zeb, another file
// that was converted, into a new v\u00fdstup-r.txt.
TEST(WindowsNames, ANameOpensItsOwnFileNotALookAlike)
{
    ScratchDir dir;
    const std::string named = "m\xc4\x9b\xc5\x99" "eni.zeb";
    const std::string table = "v\xc3\xbdstup-\xc5\x99.txt";
    write_file(dir.path(named), zeb_longs({1, 2}));
    write_file(dir.path("mereni.zeb"), zeb_longs({7, 8}));
    expect_course({{"-fic", named, "-foc", table, "-typl", "1"}, converted(named, table, "2", "1", 2)},
                  dir.root);
    EXPECT_EQ(read_file(dir.path(table)), "1\t2\r\n");
    std::vector<std::string> expected = {"mereni.zeb", named, table};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir.root), expected);
}

// A name may hold what no UTF-8 does, a surrogate without its pair: the program
// keeps it through its UTF-8 and opens that file.
TEST(WindowsNames, ALoneSurrogateInANameComesThrough)
{
    ScratchDir dir;
    const std::wstring fic = L"a\xd800.zeb";
    const std::wstring foc = L"b\xdc00.txt";
    HANDLE file = CreateFileW((utf16_of(dir.root) + L"\\" + fic).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // It still comes through as one character, which no code page holds:
        // shown as U+FFFD shows.
        RunResult run = run_quirven_with(L"-fic " + fic, dir.root, nullptr);
        EXPECT_TRUE(run.out.ends_with(
            console_text("Chyba: nelze otevrit soubor a\xef\xbf\xbd.zeb\n")))
            << run.out;
        GTEST_SKIP() << "this file system takes no such name (Wine keeps names in UTF-8)";
    }
    const std::string data = zeb_longs({5, 6});
    DWORD n = 0;
    WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &n, nullptr);
    CloseHandle(file);
    RunResult run = run_quirven_with(L"-fic " + fic + L" -foc " + foc + L" -typl 1", dir.root, nullptr);
    EXPECT_TRUE(run.out.ends_with(console_text(summary(2, 1)))) << run.out;
    file = CreateFileW((utf16_of(dir.root) + L"\\" + foc).c_str(), GENERIC_READ, 0, nullptr,
                       OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char table[16];
    ReadFile(file, table, sizeof table, &n, nullptr);
    CloseHandle(file);
    EXPECT_EQ(std::string(table, n), "5\t6\r\n");
}

// 127 characters of two bytes each fit; the 128th refuses the run. A refused
// name of thousands of characters is printed whole, in as many pieces as the
// console takes.
TEST(WindowsNames, TheLimitCountsTheCharactersTyped)
{
    ScratchDir dir;
    const std::string fits = repeated("\xc5\x99", 123) + ".zeb";  // 127 characters, 250 bytes
    write_file(dir.path(fits), zeb_longs({1, 2}));
    expect_course({{"-fic", fits, "-typl", "1"}, converted(fits, "out.txt", "2", "1", 2)}, dir.root);
    for (const std::string& name : {"\xc5\x99" + fits, repeated("a\xc5\x99", 1500)})
        expect_course({{"-fic", name}, name_too_long(name) + "\n" + help() + refused}, dir.root);
}

// The handle of a file in folder, for the program's standard streams.
HANDLE open_file(const std::string& path, DWORD access, DWORD disposition)
{
    HANDLE file = CreateFileW(utf16_of(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, disposition, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        std::abort();
    return file;
}

// Linux's names of the standard streams and of the null device mean the same,
// as the manual's commands use them.
TEST(WindowsNames, DevNamesAreTheStandardStreamsAndTheNullDevice)
{
    ScratchDir dir;
    write_file(dir.path("run7.zeb"), zeb_longs({1, 2, 3}));

    // quirven -fic /dev/stdin -foc t.txt < run7.zeb
    HANDLE input = open_file(dir.path("run7.zeb"), GENERIC_READ, OPEN_EXISTING);
    RunResult run = run_quirven_with(command_line({"-fic", "/dev/stdin", "-foc", "t.txt", "-typl",
                                                   "1", "-sl", "3"}),
                                     dir.root, input);
    CloseHandle(input);
    EXPECT_EQ(run.out, console_text(converted("/dev/stdin", "t.txt", "3", "1", 3)));
    EXPECT_EQ(read_file(dir.path("t.txt")), "1\t2\t3\r\n");

    // From a pipe whose writer gives a byte at a time, a value split across writes.
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    const std::string values = zeb_longs({4, 5, 6, 7});
    std::thread writer([&] {
        for (char byte : values) {
            DWORD n = 0;
            WriteFile(write_end, &byte, 1, &n, nullptr);
        }
        CloseHandle(write_end);
    });
    run = run_quirven_with(command_line({"-fic", "/dev/stdin", "-foc", "p.txt", "-typl", "1"}),
                           dir.root, read_end);
    writer.join();
    CloseHandle(read_end);
    EXPECT_EQ(run.out, console_text(converted("/dev/stdin", "p.txt", "2", "1", 4)));
    EXPECT_EQ(read_file(dir.path("p.txt")), "4\t5\r\n6\t7\r\n");

    // /dev/null takes any table and gives no values, as NUL does.
    expect_course({{"-fic", "/dev/null"}, converted("/dev/null", "out.txt", "2", "0", 0)}, dir.root);
    expect_course({{"-fic", "run7.zeb", "-foc", "/dev/null", "-typl", "1"},
                   converted("run7.zeb", "/dev/null", "2", "1", 3)},
                  dir.root);

    // quirven -fic run7.zeb -foc /dev/stdout >> all.txt: the table comes between
    // the messages, and what the file held stays.
    write_file(dir.path("all.txt"), "before\r\n");
    HANDLE output = open_file(dir.path("all.txt"), GENERIC_WRITE, OPEN_EXISTING);
    SetFilePointer(output, 0, nullptr, FILE_END);
    run_quirven_with(command_line({"-fic", "run7.zeb", "-foc", "/dev/stdout", "-typl", "1", "-sl",
                                   "3"}),
                     dir.root, nullptr, output);
    CloseHandle(output);
    const std::string console = console_text(converted("run7.zeb", "/dev/stdout", "3", "1", 3));
    const std::size_t table_at = console.find("Zapsano ");
    EXPECT_EQ(read_file(dir.path("all.txt")),
              "before\r\n" + console.substr(0, table_at) + "1\t2\t3\r\n" + console.substr(table_at));

    // The standard input is run7.zeb itself: the table may not be written there.
    input = open_file(dir.path("run7.zeb"), GENERIC_READ, OPEN_EXISTING);
    run = run_quirven_with(command_line({"-fic", "/dev/stdin", "-foc", "run7.zeb"}), dir.root, input);
    CloseHandle(input);
    EXPECT_EQ(run.out, console_text(help("/dev/stdin", "run7.zeb") + refused));
    EXPECT_EQ(read_file(dir.path("run7.zeb")), zeb_longs({1, 2, 3}));
    EXPECT_FALSE(file_exists(dir.path("dev")));
}

}  // namespace
