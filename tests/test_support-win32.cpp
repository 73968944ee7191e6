#include "tests/windows_support.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

std::wstring utf16_of(const std::string& text)
{
    std::wstring converted(text.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                static_cast<int>(text.size()), converted.data(),
                                static_cast<int>(converted.size()));
    if (n == 0 && !text.empty())
        std::abort();  // a test's own name that is no UTF-8
    converted.resize(static_cast<std::size_t>(n));
    return converted;
}

std::string utf8_of(const std::wstring& text)
{
    std::string converted(4 * text.size() + 1, '\0');
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                converted.data(), static_cast<int>(converted.size()), nullptr,
                                nullptr);
    converted.resize(static_cast<std::size_t>(n));
    return converted;
}

ScratchDir::ScratchDir()
{
    wchar_t temp[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH)
        std::abort();
    // Tried until a name is free: CreateDirectoryW fails on one that is taken.
    static unsigned attempt = 0;
    for (;;) {
        std::string name = utf8_of(temp) + "quirven-test-" + std::to_string(GetCurrentProcessId()) +
                           "-" + std::to_string(GetTickCount64()) + "-" +
                           std::to_string(++attempt);
        if (CreateDirectoryW(utf16_of(name).c_str(), nullptr)) {
            root = name;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            std::abort();
    }
}

std::filesystem::path system_path(const std::string& name)
{
    return utf16_of(name);
}

bool file_exists(const std::string& path)
{
    return GetFileAttributesW(utf16_of(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string null_device()
{
    return "NUL";
}

// A name in the code page of the console, as the program writes into a pipe or
// a file: the code page that the console of the tests has, else (under Wine,
// with no terminal) the OEM one that a console would start with. A character
// that the code page lacks is a question mark, and so is a byte that is no
// UTF-8.
std::string captured_text(const std::string& text)
{
    std::wstring characters(text.size() + 1, L'\0');
    characters.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                            characters.data(), static_cast<int>(characters.size()))));
    UINT code_page = GetConsoleOutputCP();
    if (code_page == 0)
        code_page = GetOEMCP();
    std::string bytes(4 * characters.size() + 1, '\0');
    const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    bytes.resize(static_cast<std::size_t>(
        WideCharToMultiByte(code_page, flags, characters.data(),
                            static_cast<int>(characters.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr)));
    return bytes;
}

// Lines end in CR LF.
std::string console_text(const std::string& text)
{
    std::string lines;
    for (char c : captured_text(text)) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    return lines;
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

// An inheritable handle of the child's own on the caller's, or on the null device
// when the caller gives none.
HANDLE inheritable(HANDLE given, DWORD access)
{
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (given == nullptr) {
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
        copy = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                           OPEN_EXISTING, 0, nullptr);
    } else if (!DuplicateHandle(GetCurrentProcess(), given, GetCurrentProcess(), &copy, 0, TRUE,
                                DUPLICATE_SAME_ACCESS)) {
        copy = INVALID_HANDLE_VALUE;
    }
    if (copy == INVALID_HANDLE_VALUE)
        std::abort();
    return copy;
}

}  // namespace

RunResult run_quirven_with(const std::wstring& arguments, const std::string& dir, HANDLE input,
                           HANDLE output)
{
    // The program's own name is read without escapes: quotes alone.
    const std::string program = QUIRVEN_BINARY;
    std::wstring command = L"\"" + utf16_of(program) + L"\"";
    if (!arguments.empty())
        command += L" " + arguments;

    HANDLE in = inheritable(input, GENERIC_READ);
    HANDLE out_read = nullptr;
    HANDLE out_write = nullptr;
    if (output == nullptr)
        make_pipe(out_read, out_write);
    else
        out_write = inheritable(output, 0);
    HANDLE err_read;
    HANDLE err_write;
    make_pipe(err_read, err_write);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(utf16_of(program).c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        utf16_of(dir).c_str(), &startup, &process))
        std::abort();
    // Only the program holds the write ends now: its exit ends the reads.
    CloseHandle(in);
    CloseHandle(out_write);
    CloseHandle(err_write);
    CloseHandle(process.hThread);

    RunResult result;
    std::thread err_reader([&] { result.err = read_all(err_read); });
    if (out_read != nullptr) {
        result.out = read_all(out_read);
        CloseHandle(out_read);
    }
    err_reader.join();
    CloseHandle(err_read);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    result.status = GetExitCodeProcess(process.hProcess, &status) ? static_cast<int>(status) : -1;
    CloseHandle(process.hProcess);
    return result;
}

std::wstring command_line(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& word : args)
        line.append(line.empty() ? "" : " ").append(quoted(word));
    return utf16_of(line);
}

RunResult run_quirven(const std::vector<std::string>& args, const std::string& dir)
{
    return run_quirven_with(command_line(args), dir, nullptr);
}
