// What Windows does its own way: console lines end in CR LF, one file has many
// spellings (letter case, "\" and "/", "..", hard links), folders refuse to be
// opened as files, and pipes are opened by name.

#include "tests/screens.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every line ends in CR LF, and only once: no LF alone, no CR that a second
// translation would add.
bool lines_end_in_cr_lf(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
    }
    return text.ends_with("\r\n");
}

TEST(Windows, ConsoleLinesEndInCrLf)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_longs({1, 2, 3}));
    struct Case {
        std::vector<std::string> words;
        const char* end;
    };
    const Case cases[] = {
        {{}, "long int (4 bytu) razenych XYXY...\r\n"},
        {{"-sl", "0"}, "\r\nChyba: spatne argumenty\r\n\r\n"},
        {{"-fic", "missing.zeb"}, "\r\n\r\nChyba: nelze otevrit soubor missing.zeb\r\n"},
        {{"-typl", "1", "-sl", "3"},
         "\r\n\r\nOtevren soubor in.zeb\r\nVytvoren soubor out.txt\r\n"
         "Zapsano 3 cisel do 1 radku\r\n"},
    };
    for (const Case& c : cases) {
        RunResult run = run_quirven(c.words, dir.root);
        EXPECT_TRUE(lines_end_in_cr_lf(run.out)) << run.out;
        EXPECT_TRUE(run.out.ends_with(c.end)) << run.out;
    }
    // The table is written in binary: its line ends are not translated again.
    EXPECT_EQ(read_file(dir.path("out.txt")), "1\t2\t3\r\n");
}

// The file system folds letter case, beyond A to Z too (e and E with an acute
// accent): the names pass the program's comparison of the texts but name one
// file.
TEST(Windows, NamesEqualButForCaseAreRefused)
{
    ScratchDir dir;
    const std::string data = zeb_doubles({1, 2});
    write_file(dir.path("in.zeb"), data);
    write_file(dir.path("\xc3\xa9.zeb"), data);
    const std::pair<std::string, std::string> names[] = {
        {"in.zeb", "IN.ZEB"},
        {"In.Zeb", "in.zeb"},
        {"\xc3\xa9.zeb", "\xc3\x89.zeb"},
        {"\xc3\x89.ZEB", "\xc3\xa9.zeb"},
    };
    for (const auto& [fic, foc] : names)
        expect_course({{"-fic", fic, "-foc", foc}, help(fic, foc) + refused}, dir.root);
    EXPECT_EQ(read_file(dir.path("in.zeb")), data);
    EXPECT_EQ(read_file(dir.path("\xc3\xa9.zeb")), data);
}

// A folder with a.zeb in it, a hard link to it and the file's other spellings.
struct Spellings {
    Spellings()
    {
        write_file(dir.path("a.zeb"), data);
        std::filesystem::create_directory(dir.path("sub"));
        if (!CreateHardLinkA(dir.path("hard.zeb").c_str(), dir.path("a.zeb").c_str(), nullptr))
            std::abort();
    }
    ScratchDir dir;
    const std::string data = zeb_doubles({1, 2});
};

TEST(Windows, TwoSpellingsOfOneFileAreRefused)
{
    Spellings files;
    const std::string others[] = {
        ".\\A.zeb", "sub\\..\\a.zeb", "./sub/../A.ZEB", files.dir.root + "\\a.zeb", "hard.zeb",
    };
    for (const std::string& other : others) {
        expect_course({{"-fic", "a.zeb", "-foc", other}, help("a.zeb", other) + refused},
                      files.dir.root);
        expect_course({{"-fic", other, "-foc", "a.zeb"}, help(other, "a.zeb") + refused},
                      files.dir.root);
    }
    EXPECT_EQ(read_file(files.dir.path("a.zeb")), files.data);
    EXPECT_FALSE(file_exists(files.dir.path("out.txt")));
}

// What the converter prints when it refuses to write into its input.
std::string refused_table(const std::string& input, const std::string& other)
{
    return "Otevren soubor " + input + "\nChyba: nelze vytvorit soubor " + other + "\n";
}

// Past the program's check, the converter compares the open files themselves.
TEST(Windows, ConvertFileRefusesAnotherSpellingOfItsInput)
{
    Spellings files;
    const std::string& root = files.dir.root;
    const std::string input = root + R"(\a.zeb)";
    for (const std::string& other : {root + R"(\.\A.ZEB)", root + R"(\sub\..\a.zeb)",
                                     root + "/a.ZEB", root + R"(\hard.zeb)"}) {
        EXPECT_EQ(printed_by_convert_file(input, other, 2, Double), refused_table(input, other));
        EXPECT_EQ(read_file(input), files.data) << other;
    }
}

// The whole console of a run with a folder as the table.
std::string folder_as_table(const std::string& folder)
{
    return banner + parameters("in.zeb", folder, "2", "0") +
           "Otevren soubor in.zeb\nChyba: nelze vytvorit soubor " + folder + "\n";
}

TEST(Windows, FoldersAreNeitherInputNorTable)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_doubles({1, 2}));
    std::filesystem::create_directory(dir.path("sub"));
    const std::string folders[] = {"sub", "sub\\", ".", dir.root};
    for (const std::string& folder : folders) {
        expect_course({{"-fic", folder}, not_opened(folder)}, dir.root);
        expect_course({{"-foc", folder}, folder_as_table(folder)}, dir.root);
    }
    EXPECT_FALSE(file_exists(dir.path("out.txt")));
}

// A pipe, by name, as the input: its writer sends the values in pieces that
// split them, and then closes its end, which is the end of the data, not a read
// that failed.
TEST(Windows, InputFromAPipeThatItsWriterCloses)
{
    ScratchDir dir;
    std::vector<int> values(1000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int>(i * 7919) - 3000000;
    const std::string bytes = zeb_longs(values);
    const std::string pipe = R"(\\.\pipe\quirven-input-)" + std::to_string(GetCurrentProcessId()) +
                             "-" + std::to_string(GetTickCount64());
    HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                     4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    std::thread writer([&] {
        if (ConnectNamedPipe(server, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
            std::size_t piece = 0;
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                piece = std::min<std::size_t>(1 + at % 13, bytes.size() - at);
                DWORD n = 0;
                if (!WriteFile(server, bytes.data() + at, static_cast<DWORD>(piece), &n, nullptr))
                    break;
                if (at % 50 == 0)
                    Sleep(1);
            }
            // Until the reader has it all: what is still in the pipe would be lost.
            FlushFileBuffers(server);
        }
        CloseHandle(server);
    });
    const std::string table = dir.path("out.txt");
    const std::string console = printed_by_convert_file(pipe, table, 3, Long);
    writer.join();
    EXPECT_EQ(difference(read_file(table), table_of(items_of(bytes, Long), 3)), "");
    EXPECT_EQ(console, "Otevren soubor " + pipe + "\nVytvoren soubor " + table + "\n" + summary(1000, 333));
}

// A pipe, by name, as the table: its reader takes a little and goes away. The
// writes then fail as on a full disk, and the summary counts no more than the
// pipe took.
TEST(Windows, TableIntoAPipeWhoseReaderLeaves)
{
    ScratchDir dir;
    std::vector<int> values(400000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int>(i);
    write_file(dir.path("in.zeb"), zeb_longs(values));
    const std::string pipe = R"(\\.\pipe\quirven-test-)" + std::to_string(GetCurrentProcessId()) +
                             "-" + std::to_string(GetTickCount64());

    // The program's check of the names opens the pipe once before the
    // conversion does: two instances, each served alike.
    const std::size_t taken = 100;
    struct Instance {
        HANDLE end;
        std::string received;
    };
    Instance instances[2];
    for (Instance& instance : instances) {
        instance.end = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_INBOUND,
                                        PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                                        4096, 4096, 0, nullptr);
        ASSERT_NE(instance.end, INVALID_HANDLE_VALUE);
    }
    std::vector<std::thread> servers;
    servers.reserve(2);
    for (Instance& instance : instances)
        servers.emplace_back([&instance] {
            if (ConnectNamedPipe(instance.end, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
                char chunk[taken];
                DWORD n = 0;
                if (ReadFile(instance.end, chunk, sizeof chunk, &n, nullptr))
                    instance.received.assign(chunk, n);
            }
            CloseHandle(instance.end);
        });
    RunResult run = run_quirven({"-foc", pipe, "-typl", "1"}, dir.root);
    // An instance that no one opened waits for a client: be that client.
    for (int i = 0; i < 2; ++i) {
        HANDLE client =
            CreateFileA(pipe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (client != INVALID_HANDLE_VALUE)
            CloseHandle(client);
    }
    for (std::thread& server : servers)
        server.join();

    // What the reader took is where the table begins.
    std::string start;
    for (int i = 0; start.size() < taken; ++i)
        start += std::to_string(i) + (i % 2 == 1 ? "\r\n" : "\t");
    const std::string got = instances[0].received + instances[1].received;
    EXPECT_FALSE(got.empty());
    EXPECT_TRUE(start.starts_with(got)) << got;
    EXPECT_NE(run.out.find(console_text("Vytvoren soubor " + pipe +
                                        "\nChyba: nelze zapsat do souboru " + pipe + "\n")),
              std::string::npos)
        << run.out;
    const std::size_t last = run.out.rfind("\nZapsano ");
    ASSERT_NE(last, std::string::npos) << run.out;
    const long long n = std::strtoll(run.out.c_str() + last + 9, nullptr, 10);
    EXPECT_EQ(run.out.substr(last + 1), console_text(summary(n, n / 2)));
    EXPECT_LT(n, static_cast<long long>(values.size()));
    EXPECT_EQ(run.status, 0);
}

}  // namespace
