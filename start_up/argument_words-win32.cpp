#include "start_up/argument_words.h"

#include "platform/code_page.h"
#include "platform/utf16.h"
#include "start_up/words.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

// The longest command line that Windows takes, 32767 UTF-16 units, in UTF-8:
// at most three bytes per unit (a pair of two makes four).
constexpr std::size_t LINE_SIZE = std::size_t{3} * 32768;
// The words: those of the line, and what response files and wildcards add.
constexpr std::size_t TEXT_SIZE = std::size_t{256} * 1024;
constexpr std::size_t WORDS_SIZE = 8192;

char line[LINE_SIZE];
char word_text[TEXT_SIZE];
const char* word_list[WORDS_SIZE];
// A response file in a code page, on its way to UTF-8: a unit a byte at most.
wchar_t file_text[TEXT_SIZE / 2];

// Every entry of the folder, whatever the pattern: the expansion matches the
// names by its own rules, those of DOS too, and Windows' own matching would
// take the short 8.3 names as well ("*.zeb" finding "a.zebra" as A~1.ZEB).
int list_folder(void* /*context*/, const char* folder,
                int (*take)(void* taker, const char* name), void* taker)
{
    wchar_t all[WIDE_NAME_SIZE];
    if (utf16_from_utf8(folder, all, WIDE_NAME_SIZE - 1) != 0)
        return -1;
    const std::size_t length = std::wcslen(all);
    all[length] = L'*';
    all[length + 1] = L'\0';
    WIN32_FIND_DATAW found;
    HANDLE listing = FindFirstFileW(all, &found);
    if (listing == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;
    bool stopped = false;
    do {
        // A found name has MAX_PATH units at most: three bytes each, or four a pair.
        char name[3 * MAX_PATH + 1];
        if (utf8_from_utf16(found.cFileName, std::wcslen(found.cFileName), name, sizeof name) < 0)
            continue;
        stopped = take(taker, name) != 0;
    } while (!stopped && FindNextFileW(listing, &found));
    const bool complete = stopped || GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(listing);
    return complete ? 0 : -1;
}

// Reads the whole file name into buffer, which holds size bytes: 0 with got
// set to its bytes, or to size + 1 when it holds more; -1 when it cannot be
// opened or read.
int read_bytes(const char* name, char* buffer, std::size_t size, std::size_t& got)
{
    wchar_t wide[WIDE_NAME_SIZE];
    if (utf16_from_utf8(name, wide, WIDE_NAME_SIZE) != 0)
        return -1;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, as wanted.
    HANDLE file = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    got = 0;
    for (;;) {
        char extra = 0;
        const bool full = got == size;
        DWORD n = 0;
        const DWORD ask = full ? 1 : static_cast<DWORD>(std::min<std::size_t>(size - got, 1 << 20));
        if (!ReadFile(file, full ? &extra : buffer + got, ask, &n, nullptr)) {
            CloseHandle(file);
            return -1;
        }
        if (n == 0)
            break;
        got += n;
        if (full)
            break;
    }
    CloseHandle(file);
    return 0;
}

// The UTF-16 text that follows a byte order mark, in the byte order it gives,
// into UTF-8 in buffer: its bytes, or size + 1 when they do not fit.
std::size_t utf8_from_utf16_text(char* buffer, std::size_t got, std::size_t size, bool big_endian)
{
    // An odd last byte is half a unit, no character.
    const std::size_t units = (got - 2) / 2;
    if (units > sizeof file_text / sizeof *file_text)
        return size + 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer) + 2;
    for (std::size_t i = 0; i < units; ++i) {
        const unsigned high = bytes[2 * i + (big_endian ? 0 : 1)];
        const unsigned low = bytes[2 * i + (big_endian ? 1 : 0)];
        file_text[i] = static_cast<wchar_t>(high << 8 | low);
    }
    const int length = utf8_from_utf16(file_text, units, buffer, size);
    return length < 0 ? size + 1 : static_cast<std::size_t>(length);
}

// The text in the console's code page into UTF-8 in buffer: 0 with length set
// to its bytes, or to size + 1 when they do not fit; -1 when it cannot be read.
int utf8_from_code_page(char* buffer, std::size_t got, std::size_t size, std::size_t& length)
{
    const UINT code_page = text_code_page();
    const int units = MultiByteToWideChar(code_page, 0, buffer, static_cast<int>(got), file_text,
                                          static_cast<int>(sizeof file_text / sizeof *file_text));
    const int bytes = units == 0 ? 0
                                 : WideCharToMultiByte(CP_UTF8, 0, file_text, units, buffer,
                                                       static_cast<int>(size), nullptr, nullptr);
    if (bytes == 0) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return -1;
        length = size + 1;
        return 0;
    }
    length = static_cast<std::size_t>(bytes);
    return 0;
}

bool starts_with(const char* text, std::size_t length, const char* mark, std::size_t mark_length)
{
    return length >= mark_length && std::memcmp(text, mark, mark_length) == 0;
}

// A response file's text in UTF-8, as the encodings that Windows users have
// write it: UTF-16 in either byte order and UTF-8 by their byte order mark
// (Notepad's "Unicode", "Unicode big endian" and "UTF-8 with BOM"; the words
// drop UTF-8's mark); without one, UTF-8 when it reads as UTF-8 (today's
// Notepad, and ASCII), else the code page of the console's texts, the one in
// which "dir /b > list.txt" and "echo" in a batch file write it.
int read_file(void* /*context*/, const char* name, char* buffer, std::size_t size,
              std::size_t& length)
{
    std::size_t got = 0;
    if (read_bytes(name, buffer, size, got) != 0)
        return -1;
    length = got;
    if (got > size || starts_with(buffer, got, "\xEF\xBB\xBF", 3))
        return 0;
    if (starts_with(buffer, got, "\xFF\xFE", 2) || starts_with(buffer, got, "\xFE\xFF", 2)) {
        length = utf8_from_utf16_text(buffer, got, size, buffer[0] == '\xFE');
        return 0;
    }
    if (is_utf8(buffer, got))
        return 0;
    return utf8_from_code_page(buffer, got, size, length);
}

}  // namespace

// The C runtime's words are not used: it reads the command line in the ANSI
// code page, which puts look-alike letters in place of those it lacks, and
// expands no response file. The line is read whole in UTF-16 and split here by
// the Windows rules, in UTF-8.
int argument_words(int /*argc*/, char** /*argv*/, ArgumentWords& words)
{
    const wchar_t* command = GetCommandLineW();
    const int length = utf8_from_utf16(command, std::wcslen(command), line, sizeof line);
    if (length < 0)
        return -1;
    WordStore store = word_store(word_text, sizeof word_text, word_list, WORDS_SIZE);
    const WordFiles files = {nullptr, list_folder, read_file, Utf8, WindowsWildcards};
    const int status =
        read_command_line(line, static_cast<std::size_t>(length), WindowsLine, files, store);
    words = {store.count, store.words, store.unreadable};
    return status;
}
