#include "start_up/argument_words.h"

#include "platform/dos/int21.h"
#include "start_up/program_segment.h"
#include "start_up/words.h"

#include <cstring>

// DOS hands a program its command tail as typed: the words are made here, by
// the DOS rules, with response files read and wildcards expanded through
// INT 21h. The long-name calls serve where the DOS has them.

namespace {

// The store of the words: a command tail of 127 characters makes 64 words at
// most, and response files may bring many more.
constexpr std::size_t TEXT_BYTES = 4096;
constexpr std::size_t MOST_WORDS = 512;
char text[TEXT_BYTES];
const char* word_list[MOST_WORDS];

// Files, read-only ones among them, and folders: a pattern matches folders too.
constexpr std::uint16_t LISTED = 0x10;

// The disk transfer area that find-first and find-next (4Eh, 4Fh) fill.
struct [[gnu::packed]] FoundEntry {
    unsigned char search[21];
    unsigned char attributes;
    std::uint16_t time;
    std::uint16_t date;
    std::uint32_t size;
    char name[13];
};
static_assert(sizeof(FoundEntry) == 43);

// What the long-name find-first and find-next (714Eh, 714Fh) fill.
struct [[gnu::packed]] FoundLongEntry {
    std::uint32_t attributes;
    unsigned char times[24];
    std::uint32_t size_high;
    std::uint32_t size_low;
    unsigned char reserved[8];
    char name[260];
    char short_name[14];
};
static_assert(sizeof(FoundLongEntry) == 318);

FoundEntry found;
FoundLongEntry found_long;

// folder, then every name in it: "*.*" holds all, with or without a dot.
bool search_pattern(const char* folder, char (&search)[PATH_BYTES])
{
    const std::size_t length = std::strlen(folder);
    if (length + sizeof "*.*" > sizeof search)
        return false;
    std::memcpy(search, folder, length);
    std::memcpy(search + length, "*.*", sizeof "*.*");
    return true;
}

// 0 once every entry has been handed on or take stopped, -1 when the folder
// cannot be listed; 1 when the DOS has no long names.
int list_long_names(const char* search, int (*take)(void* taker, const char* name), void* taker)
{
    DosRegisters r = {0x714E, 0, LISTED, offset_of(search), 1, offset_of(&found_long)};
    const int status = int21(r);
    if (long_names_missing(r))
        return 1;
    if (status != 0)
        return r.ax == ERROR_PATH_NOT_FOUND ? -1 : 0;
    const std::uint16_t search_handle = r.ax;
    while (take(taker, found_long.name) == 0) {
        r = {0x714F, search_handle, 0, 0, 1, offset_of(&found_long)};
        if (int21(r) != 0)
            break;
    }
    r = {0x71A1, search_handle, 0, 0, 0, 0};
    int21(r);
    return 0;
}

int list_short_names(const char* search, int (*take)(void* taker, const char* name), void* taker)
{
    DosRegisters r = {0x1A00, 0, 0, offset_of(&found), 0, 0};
    int21(r);
    r = {0x4E00, 0, LISTED, offset_of(search), 0, 0};
    if (int21(r) != 0)
        return r.ax == ERROR_PATH_NOT_FOUND ? -1 : 0;
    while (take(taker, found.name) == 0) {
        r = {0x4F00, 0, 0, 0, 0, 0};
        if (int21(r) != 0)
            break;
    }
    return 0;
}

// Lists every entry: the matching is the word rules', not the DOS's own.
int list_folder(void* /*context*/, const char* folder,
                int (*take)(void* taker, const char* name), void* taker)
{
    char search[PATH_BYTES];
    if (!search_pattern(folder, search))
        return -1;
    const int listed = list_long_names(search, take, taker);
    return listed != 1 ? listed : list_short_names(search, take, taker);
}

int read_file(void* /*context*/, const char* name, char* buffer, std::size_t size,
              std::size_t& length)
{
    const std::int32_t handle = dos_open(name, READ_ONLY);
    if (handle < 0)
        return -1;
    const auto file = static_cast<std::uint16_t>(handle);
    length = 0;
    int status = 0;
    // One byte past the room tells that the file holds more.
    char more = 0;
    for (;;) {
        const std::size_t room = size - length;
        const auto asked = static_cast<std::uint16_t>(room < 0xFFFF ? room : 0xFFFF);
        const std::int32_t n = room > 0 ? dos_read(file, buffer + length, asked)
                                        : dos_read(file, &more, 1);
        if (n < 0)
            status = -1;
        if (n <= 0)
            break;
        length += static_cast<std::size_t>(n);
        if (length > size)
            break;
    }
    dos_close(file);
    return status;
}

}  // namespace

// The command tail: its length, then its characters, ended by a CR.
int argument_words(int /*argc*/, char** /*argv*/, ArgumentWords& words)
{
    WordStore store = word_store(text, sizeof text, word_list, MOST_WORDS);
    static const char program_name[] = "QUIRVEN";
    if (add_word(store, program_name, sizeof program_name - 1) != 0)
        return -1;
    const std::size_t length =
        command_tail[0] < COMMAND_TAIL_BYTES - 1 ? command_tail[0] : COMMAND_TAIL_BYTES - 1;
    const WordFiles files = {nullptr, list_folder, read_file, SingleBytes, DosWildcards};
    const int status = read_command_line(reinterpret_cast<const char*>(command_tail + 1), length,
                                         DosTail, files, store);
    words = {store.count, store.words, store.unreadable};
    return status;
}
