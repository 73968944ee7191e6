#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quirven-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    root = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool file_exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

namespace {

template <typename T>
void append_little_endian(std::string& bytes, T value)
{
    for (std::size_t i = 0; i < sizeof value; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

std::string read_all(int fd)
{
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

}  // namespace

std::string zeb_doubles(const std::vector<double>& values)
{
    std::string bytes;
    for (double v : values)
        append_little_endian(bytes, std::bit_cast<std::uint64_t>(v));
    return bytes;
}

std::string zeb_longs(const std::vector<int>& values)
{
    std::string bytes;
    for (int v : values)
        append_little_endian(bytes, static_cast<std::uint32_t>(v));
    return bytes;
}

namespace {

std::string with_separators(const std::vector<std::string>& items, std::int32_t columns,
                            std::int32_t& column)
{
    std::string text;
    for (const std::string& item : items) {
        text += item;
        text += column == columns ? "\r\n" : "\t";
        column = column == columns ? 1 : column + 1;
    }
    return text;
}

// Where two long texts first differ, and a little of each from there.
std::string first_difference(const std::string& got, const std::string& expected)
{
    auto differs = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    auto at = static_cast<std::size_t>(differs.first - got.begin());
    return "from byte " + std::to_string(at) + ": got \"" + got.substr(at, 40) +
           "\", expected \"" + expected.substr(at, 40) + "\"";
}

}  // namespace

void expect_batches_write(BatchWriter write, const std::string& bytes, std::size_t batch_bytes,
                          std::size_t write_span, const std::vector<std::string>& items,
                          const std::vector<Layout>& layouts)
{
    const std::vector<unsigned char> in(bytes.begin(), bytes.end());
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.columns) + " columns from column " +
                     std::to_string(layout.column));
        std::vector<char> out(in.size() * 4 + 64, '#');  // no item takes 4 times its bytes
        std::int32_t column = layout.column;
        char* end = write(out.data(), in.data(), in.size() / batch_bytes, layout.columns, column);
        std::string got(out.data(), end);

        std::int32_t expected_column = layout.column;
        std::string expected = with_separators(items, layout.columns, expected_column);
        EXPECT_TRUE(got == expected) << first_difference(got, expected);
        EXPECT_EQ(column, expected_column);
        char* last_start = end - 2;  // no item with its separator is shorter
        EXPECT_TRUE(std::all_of(last_start + write_span, out.data() + out.size(),
                                [](char c) { return c == '#'; }))
            << "a byte past the last item's write span changed";
    }
}

pid_t start_quirven(const std::vector<std::string>& args, const std::string& dir, int out, int err,
                    long file_size_limit)
{
    // Built before the fork: the child only execs.
    std::vector<char*> argv;
    std::string program = QUIRVEN_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> words = args;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        dup2(err, 2);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        signal(SIGPIPE, SIG_DFL);  // as a shell starts it, whatever this process set
        if (file_size_limit >= 0) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = {static_cast<rlim_t>(file_size_limit),
                                   static_cast<rlim_t>(file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (chdir(dir.c_str()) == 0)
            execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

int wait_for_exit(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunResult run_quirven(const std::vector<std::string>& args, const std::string& dir,
                      long file_size_limit)
{
    int out_pipe[2];
    int err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        std::abort();
    pid_t pid = start_quirven(args, dir, out_pipe[1], err_pipe[1], file_size_limit);
    close(out_pipe[1]);
    close(err_pipe[1]);
    RunResult result;
    std::thread err_reader([&] { result.err = read_all(err_pipe[0]); });
    result.out = read_all(out_pipe[0]);
    err_reader.join();
    close(out_pipe[0]);
    close(err_pipe[0]);
    result.status = wait_for_exit(pid);
    return result;
}

void start_capture()
{
    testing::internal::CaptureStdout();
}

std::string end_capture()
{
    return testing::internal::GetCapturedStdout();
}
