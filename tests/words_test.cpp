// The start-up words of DOS and Windows: splitting, response files, wildcards
// and a store that runs out, on a folder and files held in memory.

#include "front_end/front_end.h"
#include "start_up/words.h"
#include "tests/screens.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// A system's files in memory: the files by name, and each folder's entries in
// the order the system lists them.
struct Disk {
    std::map<std::string, std::string> files;
    std::map<std::string, Words> folders;
    Characters characters = SingleBytes;
    Wildcards wildcards = DosWildcards;
    std::vector<std::string> listed;  // the folders asked for, in turn
    std::vector<std::string> read;    // the files asked for, in turn
};

// Lists every entry whatever the pattern: the expansion must filter.
int list_folder(void* context, const char* folder,
                int (*take)(void* taker, const char* name), void* taker)
{
    Disk& disk = *static_cast<Disk*>(context);
    disk.listed.emplace_back(folder);
    auto found = disk.folders.find(folder);
    if (found == disk.folders.end())
        return -1;
    for (const std::string& name : found->second) {
        if (name == "<fail>")
            return -1;
        if (take(taker, name.c_str()) != 0)
            break;
    }
    return 0;
}

int read_file(void* context, const char* name, char* buffer, std::size_t size,
              std::size_t& length)
{
    Disk& disk = *static_cast<Disk*>(context);
    disk.read.emplace_back(name);
    auto found = disk.files.find(name);
    if (found == disk.files.end())
        return -1;
    length = found->second.size();
    std::memcpy(buffer, found->second.data(), std::min(size, length));
    return 0;
}

struct Result {
    int status;
    Words words;
    std::string unreadable;  // the word of a response file that refused the line
};

constexpr std::size_t GUARD = 16;

// Reads line into a store of text_size bytes and words_size entries, between
// guard bytes that must stay as they are.
Result read_words(const std::string& line, CommandLine kind, Disk& disk,
                  std::size_t text_size = 4096, std::size_t words_size = 256)
{
    std::vector<char> text(text_size + 2 * GUARD, '#');
    std::vector<const char*> list(words_size + 2, reinterpret_cast<const char*>(&disk));
    WordStore store = word_store(text.data() + GUARD, text_size, list.data() + 1, words_size);
    WordFiles files = {&disk, list_folder, read_file, disk.characters, disk.wildcards};
    Result result = {read_command_line(line.data(), line.size(), kind, files, store), {}, {}};

    EXPECT_TRUE(std::all_of(text.begin(), text.begin() + GUARD, [](char c) { return c == '#'; }) &&
                std::all_of(text.end() - GUARD, text.end(), [](char c) { return c == '#'; }))
        << "a byte beside the store's text changed: " << line;
    EXPECT_EQ(list.front(), reinterpret_cast<const char*>(&disk)) << line;
    EXPECT_EQ(list.back(), reinterpret_cast<const char*>(&disk)) << line;
    if (store.unreadable != nullptr) {
        EXPECT_EQ(result.status, -1) << line;
        EXPECT_TRUE(store.unreadable >= store.text && store.unreadable < store.text + text_size)
            << line;
        result.unreadable = store.unreadable;
    }
    if (result.status != 0)
        return result;
    EXPECT_EQ(store.words[store.count], nullptr) << line;
    for (int i = 0; i < store.count; ++i) {
        EXPECT_TRUE(store.words[i] >= store.text && store.words[i] < store.text + store.text_used);
        result.words.emplace_back(store.words[i]);
    }
    return result;
}

Words words_of(const std::string& line, CommandLine kind, Disk disk)
{
    Result result = read_words(line, kind, disk);
    EXPECT_EQ(result.status, 0) << line;
    return result.words;
}

// The words of each line, with the files of disk to read.
struct ExpandCase {
    std::string line;
    Words words;
};

void expect_expansions(const Disk& disk, const std::vector<ExpandCase>& cases,
                       CommandLine kind = DosTail)
{
    for (const ExpandCase& c : cases)
        EXPECT_EQ(words_of(c.line, kind, disk), c.words) << "[" << c.line << "]";
}

TEST(Words, DosTailSplitsAtBlanksAndGroupsByQuotes)
{
    expect_expansions(
        Disk{},
        {
            {"", {}},
            {"   \t ", {}},
            {"-fic a.zeb -sl 3", {"-fic", "a.zeb", "-sl", "3"}},
            {" \ta\t\tb  ", {"a", "b"}},
            {"a\rb\r", {"a", "b"}},
            {R"("data with spaces.zeb")", {"data with spaces.zeb"}},
            {R"(a"b c"d)", {"ab cd"}},
            {R"("")", {""}},
            {R"(a "" b)", {"a", "", "b"}},
            {R"("a""b")", {R"(a"b)"}},     // "" inside a quoted part is a quote
            {R"("""""")", {R"("")"}},      // open, two literal quotes, close
            {R"(a""b)", {"ab"}},           // outside one, an empty quoted part
            {R"("open to the end)", {"open to the end"}},
            {R"("C:\MY DATA\" C:\DATA\)", {R"(C:\MY DATA\)", R"(C:\DATA\)"}},
            {R"(a\"b c")", {R"(a\b c)"}},  // a backslash escapes nothing
            {"\xa7\xd8" "d\xa1l.zeb", {"\xa7\xd8" "d\xa1l.zeb"}},  // code page 852 bytes
        },
        DosTail);
}

// The first word by the program name's rule, the rest by the C runtime's.
TEST(Words, WindowsLineReadsBackslashesBeforeQuotes)
{
    expect_expansions(
        Disk{},
        {
            {"", {""}},
            {"q", {"q"}},
            {"q   ", {"q"}},
            {"q\ta\t\tb\t", {"q", "a", "b"}},
            {R"("C:\Program Files\q.exe" -sl 3)", {R"(C:\Program Files\q.exe)", "-sl", "3"}},
            {R"("C:\dir\"q x)", {R"(C:\dir\q)", "x"}},  // in the name a backslash is literal
            {R"(q "a b c" d e)", {"q", "a b c", "d", "e"}},
            {R"(q "ab\"c" "\\" d)", {"q", R"(ab"c)", R"(\)", "d"}},
            {R"(q a\\\b d"e f"g h)", {"q", R"(a\\\b)", "de fg", "h"}},
            {R"(q a\\\"b c d)", {"q", R"(a\"b)", "c", "d"}},
            {R"(q a\\\\"b c" d e)", {"q", R"(a\\b c)", "d", "e"}},
            {R"(q a"b"" c d)", {"q", R"(ab" c d)"}},
            {R"(q C:\dir\ "C:\dir\\")", {"q", R"(C:\dir\)", R"(C:\dir\)"}},
            {R"(q "C:\dir\" x)", {"q", R"(C:\dir" x)"}},  // the escaped quote never closes
            {R"(q \")", {"q", R"(")"}},
            {R"(q "" "")", {"q", "", ""}},
        },
        WindowsLine);
}

TEST(Words, AddWordPutsTheProgramNameFirst)
{
    char text[32];
    const char* list[4];
    WordStore store = word_store(text, sizeof text, list, 4);
    Disk disk;
    WordFiles files = {&disk, list_folder, read_file, SingleBytes, DosWildcards};
    ASSERT_EQ(add_word(store, "QUIRVEN", 7), 0);
    ASSERT_EQ(read_command_line(" -sl 3", 6, DosTail, files, store), 0);
    ASSERT_EQ(store.count, 3);
    EXPECT_STREQ(store.words[0], "QUIRVEN");
    EXPECT_STREQ(store.words[2], "3");
    EXPECT_EQ(store.words[3], nullptr);
    EXPECT_EQ(add_word(store, "x", 1), -1);  // four entries: three words and the null
}

TEST(Words, ResponseFilesGiveTheirWordsInPlace)
{
    Disk disk;
    disk.files = {
        {"crlf.rsp", "-fic a.zeb\r\n-sl 3\r\n"},
        {"lf.rsp", "-fic a.zeb\n\n  -sl\t3"},
        {"quotes.rsp", R"(-fic "my data.zeb" -foc "out ""1"".txt")"},
        {"open.rsp", "\"a b\r\nc\" d\n"},
        {"bom.rsp", "\xEF\xBB\xBF-sl 3\r\n"},
        {"ctrlz.rsp", "-sl 3\x1A"},
        {"ctrlz2.rsp", "-sl 3\r\n\x1A-typl 1\r\n"},
        {"empty.rsp", ""},
        {"at.rsp", "@"},
        {"my list.rsp", "-sl 4"},
    };
    expect_expansions(
        disk, {
                  {"@crlf.rsp", {"-fic", "a.zeb", "-sl", "3"}},
                  {"@lf.rsp", {"-fic", "a.zeb", "-sl", "3"}},
                  {"x @crlf.rsp y", {"x", "-fic", "a.zeb", "-sl", "3", "y"}},
                  {"@quotes.rsp", {"-fic", "my data.zeb", "-foc", R"(out "1".txt)"}},
                  {"@open.rsp", {"a b", "c d"}},  // each quote left open at its line's end
                  {"@bom.rsp", {"-sl", "3"}},
                  {"@ctrlz.rsp", {"-sl", "3"}},
                  {"@ctrlz2.rsp", {"-sl", "3"}},
                  {"a @empty.rsp b", {"a", "b"}},
                  // A quote before the "@" or around it makes the word literal; one
                  // after it is part of the name.
                  {R"("@crlf.rsp" ""@crlf.rsp)", {"@crlf.rsp", "@crlf.rsp"}},
                  {R"(@"crlf.rsp")", {"-fic", "a.zeb", "-sl", "3"}},
                  {R"(@"my list.rsp" @my" "list.rsp @"my "list.rsp)",
                   {"-sl", "4", "-sl", "4", "-sl", "4"}},
                  {R"(@ @at.rsp @"")", {"@", "@", "@"}},
              });
    expect_expansions(
        disk, {{R"(q @"my list.rsp" "@my list.rsp")", {"q", "-sl", "4", "@my list.rsp"}}},
        WindowsLine);
}

TEST(Words, ResponseFilesSplitByTheLinesRules)
{
    Disk disk;
    disk.files = {{"win.rsp", R"("C:\dir\\" a\"b "C:\x\"y z)"}};
    expect_expansions(disk, {{"q @win.rsp", {"q", R"(C:\dir\)", R"(a"b)", R"(C:\x"y z)"}}},
                      WindowsLine);
    expect_expansions(disk, {{"@win.rsp", {R"(C:\dir\\)", R"(a\b C:\x\y z)"}}}, DosTail);
}

TEST(Words, ResponseFilesNest)
{
    Disk disk;
    disk.files = {
        {"outer.rsp", "-fic a.zeb @inner.rsp -typl 1"},
        {"inner.rsp", "-sl 3"},
    };
    // f1.rsp names f2.rsp, and so on, as deep as may nest.
    Words chain;
    for (int i = 1; i <= RESPONSE_FILE_DEPTH; ++i) {
        const std::string n = std::to_string(i);
        disk.files["f" + n + ".rsp"] =
            i < RESPONSE_FILE_DEPTH ? n + " @f" + std::to_string(i + 1) + ".rsp" : n;
        chain.push_back(n);
    }
    expect_expansions(disk, {
                                {"@outer.rsp", {"-fic", "a.zeb", "-sl", "3", "-typl", "1"}},
                                {"@f1.rsp", chain},
                            });
}

// A response file that is not read would leave its words out: the defaults
// would then run, and overwrite out.txt. The line is refused for the word of a
// file that cannot be read, is being read already, or lies deeper than may nest,
// wherever that word stands; the files read before are the ones named.
TEST(Words, ResponseFilesThatCannotBeReadRefuseTheLine)
{
    Disk disk;
    disk.files = {
        {"outer.rsp", "-sl 3 @missing.rsp -typl 1"},
        {"self.rsp", "-sl 2 @SELF.RSP"},
        {"same.rsp", "-sl 2 @same.rsp"},
        {"ping.rsp", "ping @pong.rsp"},
        {"pong.rsp", "pong @PING.rsp"},
        {"a.zeb", ""},
    };
    // f1.rsp names f2.rsp, and so on: one file more than may nest.
    Words chain_read;
    for (int i = 1; i <= RESPONSE_FILE_DEPTH + 1; ++i) {
        const std::string n = std::to_string(i);
        disk.files["f" + n + ".rsp"] = n + " @f" + std::to_string(i + 1) + ".rsp";
        if (i <= RESPONSE_FILE_DEPTH)
            chain_read.push_back("f" + n + ".rsp");
    }
    const std::string too_deep = "@f" + std::to_string(RESPONSE_FILE_DEPTH + 1) + ".rsp";
    struct Case {
        std::string line;
        std::string word;  // the word named in the refusal
        Words read;        // the files read, in turn
    };
    const Case cases[] = {
        {"-fic a.zeb @missing.rsp -sl 3", "@missing.rsp", {"missing.rsp"}},
        {"@outer.rsp -fic a.zeb", "@missing.rsp", {"outer.rsp", "missing.rsp"}},
        {R"(@"no such.rsp")", "@no such.rsp", {"no such.rsp"}},
        // Letter case folded, as DOS and Windows name files: never read twice.
        {"@self.rsp", "@SELF.RSP", {"self.rsp"}},
        {"@same.rsp", "@same.rsp", {"same.rsp"}},
        {"@ping.rsp", "@PING.rsp", {"ping.rsp", "pong.rsp"}},
        {"@f1.rsp", too_deep, chain_read},
    };
    for (const Case& c : cases) {
        for (CommandLine kind : {DosTail, WindowsLine}) {
            Disk d = disk;
            const std::string line = kind == WindowsLine ? "q " + c.line : c.line;
            const Result r = read_words(line, kind, d);
            EXPECT_EQ(r.status, -1) << line;
            EXPECT_EQ(r.unreadable, c.word) << line;
            EXPECT_EQ(d.read, c.read) << line;
        }
        // In a smaller store the line fails too, for the file or for room.
        for (std::size_t size = 0; size < 64; ++size) {
            Disk d = disk;
            const Result r = read_words(c.line, DosTail, d, size, 256);
            EXPECT_EQ(r.status, -1) << c.line << " in " << size << " bytes";
            if (!r.unreadable.empty()) {
                EXPECT_EQ(r.unreadable, c.word) << c.line << " in " << size << " bytes";
            }
        }
    }
}

Disk folder_disk()
{
    Disk disk;
    disk.folders = {
        {"", {"b.zeb", ".", "..", "run10.zeb", "a.zeb", "c.txt", "A.ZEB", "run2.zeb", ".hidden",
              "_x.zeb", "@list.zeb"}},
        {"data\\", {"run2.zeb", "run10.zeb", "run1.zeb", "other.txt"}},
        {"C:", {"x.txt"}},
        {"/", {"root.txt"}},
        {"broken\\", {"a.zeb", "<fail>"}},
    };
    disk.files = {{"list.zeb", "-sl 3"}, {"p.rsp", "-fic *.txt"}};
    return disk;
}

TEST(Words, WildcardsGiveTheMatchingNamesInOrder)
{
    expect_expansions(
        folder_disk(),
        {
            {"*.zeb", {"@list.zeb", "A.ZEB", "a.zeb", "b.zeb", "run10.zeb", "run2.zeb", "_x.zeb"}},
            {"-fic ?.ZEB -sl 3", {"-fic", "A.ZEB", "a.zeb", "b.zeb", "-sl", "3"}},
            {"c.*", {"c.txt"}},
            {"*", {".hidden", "@list.zeb", "A.ZEB", "a.zeb", "b.zeb", "c.txt", "run10.zeb",
                   "run2.zeb", "_x.zeb"}},
            {".*", {".hidden"}},
            {"data\\run?.zeb", {"data\\run1.zeb", "data\\run2.zeb"}},
            {"C:*.txt", {"C:x.txt"}},
            {"/*", {"/root.txt"}},
            {"@p.rsp", {"-fic", "c.txt"}},
        });
}

// Each system's own rules, from the start-up's words to the names.
TEST(Words, WildcardsFollowTheSystemsRules)
{
    Disk disk;
    disk.folders = {{"", {"MXY.ZEB", "README.TXT", "M.ZEB", "README", "MX.ZEB"}}};
    const Words all = {"M.ZEB", "MX.ZEB", "MXY.ZEB", "README", "README.TXT"};
    expect_expansions(disk, {
                                {"*.*", all},
                                {"-fic M?.ZEB", {"-fic", "M.ZEB", "MX.ZEB"}},
                                {"READ*.*", {"README", "README.TXT"}},
                                {"*.", {"README"}},
                            });
    disk.wildcards = WindowsWildcards;
    Words windows_all = all;
    windows_all.insert(windows_all.begin(), "q");
    expect_expansions(disk,
                      {
                          {"q *.*", windows_all},
                          {"q -fic M?.ZEB", {"q", "-fic", "MX.ZEB"}},
                          {"q READ*.*", {"q", "README", "README.TXT"}},
                      },
                      WindowsLine);
}

TEST(Words, PatternsThatGiveNothingStayAsTyped)
{
    Disk disk = folder_disk();
    expect_expansions(disk,
                      {
                          {"*.dat", {"*.dat"}},
                          {R"(nowhere\*.zeb)", {R"(nowhere\*.zeb)"}},
                          {R"(broken\*.zeb)", {R"(broken\*.zeb)"}},  // never a part of a list
                          {R"("*.zeb" *."zeb")", {"*.zeb", "*.zeb"}},
                          {R"(da*\run1.zeb d?ta\*.zeb)", {R"(da*\run1.zeb)", R"(d?ta\*.zeb)"}},
                      });
    // A wildcard in the folder part lists nothing.
    disk.listed.clear();
    EXPECT_EQ(read_words(R"(da*\*.zeb)", DosTail, disk).words, Words{R"(da*\*.zeb)"});
    EXPECT_TRUE(disk.listed.empty());
}

TEST(Words, NamesFromPatternsAreNotExpandedAgain)
{
    Disk disk = folder_disk();
    EXPECT_EQ(read_words("*list.zeb", DosTail, disk).words, Words{"@list.zeb"});
    EXPECT_TRUE(disk.read.empty());  // list.zeb is never read
    // The @ word names the file l*.zeb, which is not there.
    disk.listed.clear();
    const Result result = read_words("@l*.zeb", DosTail, disk);
    EXPECT_EQ(result.unreadable, "@l*.zeb");
    EXPECT_EQ(disk.read, Words{"l*.zeb"});
    EXPECT_TRUE(disk.listed.empty());
}

// A pattern, a name, and what matches_pattern gives under two sets of rules.
struct PatternCase {
    const char* pattern;
    const char* name;
    int first;
    int second;
};

struct MatchRules {
    Characters characters;
    Wildcards wildcards;
};

void expect_matches(const std::vector<PatternCase>& cases, MatchRules first, MatchRules second)
{
    for (const PatternCase& c : cases) {
        EXPECT_EQ(matches_pattern(c.pattern, c.name, first.characters, first.wildcards), c.first)
            << c.pattern << " " << c.name;
        EXPECT_EQ(matches_pattern(c.pattern, c.name, second.characters, second.wildcards),
                  c.second)
            << c.pattern << " " << c.name;
    }
}

// The rules that both systems share, on whole names: in single bytes and in
// UTF-8.
TEST(MatchesPattern, StarsQuestionMarksAndCase)
{
    const std::vector<PatternCase> cases = {
        {"*", "", 1, 1},
        {"*", "a", 1, 1},
        {"**", "", 1, 1},
        {"?", "", 0, 0},
        {"?", "a", 1, 1},
        {"?", "ab", 0, 0},
        {"a*", "", 0, 0},
        {"*?*", "", 0, 0},
        {"a*b", "ab", 1, 1},
        {"a*b", "axxb", 1, 1},
        {"a*b", "axxbc", 0, 0},
        {"*a*a", "banana", 1, 1},
        {"*a*a", "bnnn", 0, 0},
        {"*.zeb", "RUN.ZEB", 1, 1},
        {"RUN?.zeb", "run1.zeb", 1, 1},
        {"RUN?.zeb", "run12.zeb", 0, 0},
        {"a[1].zeb", "a[1].zeb", 1, 1},  // no classes of characters
        {"a[1].zeb", "a1.zeb", 0, 0},
        {"_*", "\x7f", 0, 0},  // only the letters fold: _ is not DEL, [ is not {
        {"[", "{", 0, 0},
        {"\xc3\x89*", "\xc3\xa9.zeb", 0, 0},  // nor letters beyond ASCII
        {"?.zeb", "\xc4\x9b.zeb", 0, 1},      // one character of two bytes in UTF-8
        {"??.zeb", "\xc4\x9b.zeb", 1, 0},
        {"*?", "\xc4\x9b", 1, 1},
        {"*???", "\xf0\x9d\x84\x9e", 1, 0},
        {"*??", "\xe2\x82\xac", 1, 0},
        {"*??ab", "\xe2\x82\xac" "ab", 1, 0},  // a "*" never stops inside a character
        {"a?c", "a\x9b" "c", 1, 1},          // a stray continuation byte is one
    };
    expect_matches(cases, {SingleBytes, WindowsWildcards}, {Utf8, WindowsWildcards});
}

// Where DOS's DIR and Windows differ from the shared rules, and from each
// other: DOS first.
TEST(MatchesPattern, DosAndWindowsRules)
{
    const std::vector<PatternCase> cases = {
        // "*.*" is every name, with an extension or without.
        {"*.*", "README", 1, 1},
        {"*.*", "A.ZEB", 1, 1},
        {"*.*", "A.B.ZEB", 1, 1},
        {"READ*.*", "README", 1, 1},
        {"READ*.*", "README.TXT", 1, 1},
        {"READ*.*", "REA", 0, 0},
        {"A.*", "A", 1, 1},
        {"A.*", "AB", 0, 0},
        {"*.ZEB", "A", 0, 0},
        // DOS: a "?" at the end of the name or the extension may match nothing.
        {"M?.ZEB", "M.ZEB", 1, 0},
        {"M?.ZEB", "MX.ZEB", 1, 1},
        {"M?.ZEB", "MXY.ZEB", 0, 0},
        {"A??.ZEB", "A.ZEB", 1, 0},
        {"A??.ZEB", "AB.ZEB", 1, 0},
        {"A??.ZEB", "ABCD.ZEB", 0, 0},
        {"A?*.ZEB", "A.ZEB", 1, 0},
        {"*.ZE?", "A.ZE", 1, 0},
        {"*.ZE?", "A.ZEBR", 0, 0},
        {"M?", "M", 1, 0},
        {"M?", "M.Z", 0, 0},
        // Elsewhere a "?" takes one character.
        {"A?B.ZEB", "AB.ZEB", 0, 0},
        {"A?B.ZEB", "AXB.ZEB", 1, 1},
        {"?.ZEB", ".ZEB", 1, 0},
        // DOS: the name and the extension apart, the extension after the last dot.
        {"*.", "README", 1, 0},
        {"*.", "A.ZEB", 0, 0},
        {"A*.ZEB", "A.B.ZEB", 1, 1},
        {"*.B", "A.B.ZEB", 0, 0},
        {"A.*B", "A.B.ZEB", 0, 1},
        {"A*", "A.ZEB", 1, 1},  // without a dot, the whole name
        // A "*" takes any run, never only the rest of its part: a difference from
        // DIR, where "*A.ZEB" is "*.ZEB".
        {"*A.ZEB", "BA.ZEB", 1, 1},
        {"*A.ZEB", "B.ZEB", 0, 0},
        {"r?n.z*", "RUN.ZEB", 1, 1},
    };
    expect_matches(cases, {SingleBytes, DosWildcards}, {Utf8, WindowsWildcards});
}

TEST(Words, UnicodeNamesMatchByCharacters)
{
    Disk disk;
    disk.characters = Utf8;
    disk.wildcards = WindowsWildcards;
    disk.folders = {{"", {"m\xc4\x9b\xc5\x99\x65n\xc3\xad.zeb", "mereni.zeb"}}};
    expect_expansions(disk, {{"q m??en?.zeb", {"q", "mereni.zeb",
                                               "m\xc4\x9b\xc5\x99\x65n\xc3\xad.zeb"}}},
                      WindowsLine);
}

// Lines whose words need room for the response files and patterns on the way.
Disk full_disk()
{
    Disk disk = folder_disk();
    disk.files["big.rsp"] = "-fic \"a b.zeb\" @inner.rsp *.zeb -foc out.txt";
    disk.files["inner.rsp"] = "-sl 3 data\\run?.zeb";
    return disk;
}

// Every size of the store either gives all the words, the same in every size
// that fits, or fails: never a part of them, never a byte outside it.
TEST(Words, StoreThatRunsOutFailsWhole)
{
    const std::string lines[] = {
        "q -fic a.zeb -sl 3",
        "q @big.rsp x",
        "q *.zeb",
        R"(q @big.rsp "C:\x\\")",
        R"(q -sl 3 "")",
    };
    for (const std::string& line : lines) {
        Disk disk = full_disk();
        const Result full = read_words(line, WindowsLine, disk, 4096, 256);
        ASSERT_EQ(full.status, 0) << line;
        std::size_t needed = 0;
        for (const std::string& w : full.words)
            needed += w.size() + 1;
        bool fitted = false;
        for (std::size_t size = 0; size <= 2 * needed + 64; ++size) {
            Result r = read_words(line, WindowsLine, disk, size, 256);
            if (r.status == 0) {
                EXPECT_EQ(r.words, full.words) << line << " in " << size << " bytes";
                EXPECT_GE(size, needed) << line;
                fitted = true;
            } else {
                EXPECT_EQ(r.status, -1) << line;
                EXPECT_FALSE(fitted) << line << ": " << size << " bytes fail, fewer fitted";
            }
        }
        EXPECT_TRUE(fitted) << line;
        // The list too: its closing null takes one entry.
        const auto count = full.words.size();
        EXPECT_EQ(read_words(line, WindowsLine, disk, 4096, count + 1).words, full.words) << line;
        EXPECT_EQ(read_words(line, WindowsLine, disk, 4096, count).status, -1) << line;
    }
    // No words at all still close the list.
    Disk disk;
    EXPECT_EQ(read_words("", DosTail, disk, 0, 0).status, -1);
    EXPECT_EQ(read_words("", DosTail, disk, 0, 1).status, 0);
}

TEST(Words, TooManyWordsAreRefusedWithTheHelp)
{
    start_capture();
    const int status = refuse_too_many_words();
    const std::string printed = end_capture();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, "Chyba: prilis mnoho argumentu\n\n" + help() + refused);
}

TEST(Words, UnreadableFileIsRefusedWithTheHelp)
{
    start_capture();
    const int status = refuse_unreadable_file("@my list.rsp");
    const std::string printed = end_capture();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, "Chyba: nelze cist soubor argumentu @my list.rsp\n\n" + help() + refused);
}

}  // namespace
