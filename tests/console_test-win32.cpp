// The console on Windows: names shown as typed on a console, and written in
// the console's code page into a pipe or a file. Wine gives a program a console
// only when it is started from a terminal (CI runs these under script(1));
// elsewhere the tests that need one are skipped.

#include "tests/screens.h"
#include "tests/windows_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// A name with Czech, Western and Greek letters, which no code page holds all of.
const std::string name = "m\xc4\x9b\xc5\x99-\xc3\xa9-\xce\xb1.zeb";

struct Encoding {
    UINT code_page;
    std::string bytes;  // "Chyba: nelze otevrit soubor " and the name in it
};

// Worked out from the code pages' tables, not by the system's conversions.
const Encoding encodings[] = {
    {852, "m\xd8\xfd-\x82-?.zeb"},     // Czech OEM: no alpha
    {437, "m?" "?-\x82-\xe0.zeb"},     // English OEM: alpha, no e caron or r caron
    {1250, "m\xec\xf8-\xe9-?.zeb"},    // Czech ANSI
    {1252, "m?" "?-\xe9-?.zeb"},       // Western ANSI
    {65001, name},                     // UTF-8 holds every name
};

const Encoding* encoding_of(UINT code_page)
{
    for (const Encoding& e : encodings) {
        if (e.code_page == code_page)
            return &e;
    }
    return nullptr;
}

std::string error_line(const std::string& shown)
{
    return "Chyba: nelze otevrit soubor " + shown + "\r\n";
}

// A screen buffer of the console the tests run in, which a child may write to;
// null without a console.
HANDLE screen_buffer()
{
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                              CONSOLE_TEXTMODE_BUFFER, nullptr);
    return buffer == INVALID_HANDLE_VALUE ? nullptr : buffer;
}

// Into a pipe, without a console of its own: the OEM code page, the one a new
// console would start with.
TEST(WindowsConsole, RedirectedNamesAreInTheCodePageOfTheConsole)
{
    ScratchDir dir;
    const std::wstring missing = command_line({"-fic", name});
    if (HANDLE buffer = screen_buffer()) {
        CloseHandle(buffer);
        // With a console: whatever code page it is set to, "chcp" in cmd.
        const UINT before = GetConsoleOutputCP();
        for (const Encoding& e : encodings) {
            ASSERT_TRUE(SetConsoleOutputCP(e.code_page)) << e.code_page;
            RunResult run = run_quirven_with(missing, dir.root, nullptr);
            EXPECT_TRUE(run.out.ends_with(error_line(e.bytes))) << e.code_page << "\n" << run.out;
        }
        SetConsoleOutputCP(before);
        return;
    }
    const Encoding* e = encoding_of(GetOEMCP());
    if (e == nullptr)
        GTEST_SKIP() << "no bytes worked out for the OEM code page " << GetOEMCP();
    RunResult run = run_quirven_with(missing, dir.root, nullptr);
    EXPECT_TRUE(run.out.ends_with(error_line(e->bytes))) << run.out;
}

// The console converts and writes a text in rounds of 512 UTF-16 units: a line
// end that falls across the end of a round goes on in the next. The message
// that refuses a name of 465 characters (45 units before the name, 1 after it)
// fills the first round up to its CR; names around that length and a round
// later put the line end just before, across and just after the ends of the
// first two rounds. The line must come whole, and the help after it.
TEST(WindowsConsole, LinesAcrossTheRoundsOfConversionComeWhole)
{
    ScratchDir dir;
    for (std::size_t length : {464u, 465u, 466u, 976u, 977u, 978u}) {
        const std::string long_name(length, 'n');
        RunResult run = run_quirven({"-fic", long_name}, dir.root);
        EXPECT_TRUE(run.out.starts_with(console_text(name_too_long(long_name) + "\n" + banner)))
            << length << " characters:\n" << run.out.substr(0, 2000);
    }
}

// The rows of a screen buffer that hold text, without their trailing blanks.
std::vector<std::wstring> rows_of(HANDLE buffer)
{
    std::vector<std::wstring> rows;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(buffer, &info))
        return rows;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD n = 0;
        ReadConsoleOutputCharacterW(buffer, row.data(), static_cast<DWORD>(row.size()), {0, y}, &n);
        row.resize(n);
        row.erase(row.find_last_not_of(L' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

// On a console every letter shows as typed, whatever the code page, here one
// that holds neither the Czech letters nor alpha.
TEST(WindowsConsole, NamesOnAConsoleShowAsTyped)
{
    HANDLE buffer = screen_buffer();
    if (buffer == nullptr)
        GTEST_SKIP() << "no console: under Wine, run from a terminal";
    ScratchDir dir;
    const UINT before = GetConsoleOutputCP();
    SetConsoleOutputCP(1252);
    run_quirven_with(command_line({"-fic", name}), dir.root, nullptr, buffer);
    SetConsoleOutputCP(before);
    const std::vector<std::wstring> rows = rows_of(buffer);
    CloseHandle(buffer);
    const std::wstring shown = L"Chyba: nelze otevrit soubor " + utf16_of(name);
    bool found = false;
    for (const std::wstring& row : rows)
        found = found || row == shown;
    std::string all;
    for (const std::wstring& row : rows)
        all += utf8_of(row) + "\n";
    EXPECT_TRUE(found) << all;
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), L"Program QUIRVEN, prevod souboru formatu ZEB na tabulku TXT");
}

}  // namespace
