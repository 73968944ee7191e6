#include "tests/test_support.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

ScratchDir::ScratchDir()
{
    char temp[MAX_PATH + 1];
    DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length > MAX_PATH)
        std::abort();
    // Tried until a name is free: CreateDirectoryA fails on one that is taken.
    static unsigned attempt = 0;
    for (;;) {
        std::string name = std::string(temp) + "quirven-test-" +
                           std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(GetTickCount64()) + "-" + std::to_string(++attempt);
        if (CreateDirectoryA(name.c_str(), nullptr)) {
            root = name;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            std::abort();
    }
}

bool file_exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string null_device()
{
    return "NUL";
}

// The C library writes "\n" on a console in text mode as CR LF.
std::string console_line_end()
{
    return "\r\n";
}

namespace {

// One word as the C library's command-line parser reads it back: in quotes when
// it holds a blank or a quote or is empty; backslashes are literal unless they
// come before a quote, where each is doubled and the quote escaped.
std::string quoted(const std::string& word)
{
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos)
        return word;
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            backslashes = 2 * backslashes + 1;
        text.append(backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, '\\');
    return text + "\"";
}

std::string read_all(HANDLE pipe)
{
    std::string text;
    char chunk[4096];
    DWORD n = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &n, nullptr) && n > 0)
        text.append(chunk, n);
    return text;
}

// A pipe whose write end the program inherits, and whose read end stays here.
void make_pipe(HANDLE& read_end, HANDLE& write_end)
{
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    if (!CreatePipe(&read_end, &write_end, &inherited, 0) ||
        !SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0))
        std::abort();
}

}  // namespace

RunResult run_quirven(const std::vector<std::string>& args, const std::string& dir)
{
    // The program's own name is read without escapes: quotes alone.
    const std::string program = QUIRVEN_BINARY;
    std::string command = "\"";
    command.append(program).append("\"");
    for (const std::string& word : args)
        command.append(" ").append(quoted(word));

    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE null = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                              OPEN_EXISTING, 0, nullptr);
    HANDLE out_read;
    HANDLE out_write;
    HANDLE err_read;
    HANDLE err_write;
    make_pipe(out_read, out_write);
    make_pipe(err_read, err_write);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null;
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
    PROCESS_INFORMATION process;
    if (null == INVALID_HANDLE_VALUE ||
        !CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        dir.c_str(), &startup, &process))
        std::abort();
    // Only the program holds the write ends now: its exit ends the reads.
    CloseHandle(null);
    CloseHandle(out_write);
    CloseHandle(err_write);
    CloseHandle(process.hThread);

    RunResult result;
    std::thread err_reader([&] { result.err = read_all(err_read); });
    result.out = read_all(out_read);
    err_reader.join();
    CloseHandle(out_read);
    CloseHandle(err_read);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    result.status = GetExitCodeProcess(process.hProcess, &status) ? static_cast<int>(status) : -1;
    CloseHandle(process.hProcess);
    return result;
}
