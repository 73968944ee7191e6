// The start-up words on command lines, response files and folders made of the
// input, in stores of every size: a store either holds exactly the words that a
// roomy one holds or refuses them, and nothing is touched outside it; a store
// that refuses them for a response file names the word that a roomy one names.

#include "fuzz/console.h"
#include "start_up/words.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The input's files; the current folder and the folder "d\" both list them all.
struct Disk {
    std::map<std::string, std::string> files;
    std::vector<std::string> names;
};

int list_folder(void* context, const char* folder,
                int (*take)(void* taker, const char* name), void* taker)
{
    const Disk& disk = *static_cast<const Disk*>(context);
    if (std::strcmp(folder, "") != 0 && std::strcmp(folder, "d\\") != 0)
        return -1;
    for (const std::string& name : disk.names) {
        if (take(taker, name.c_str()) != 0)
            break;
    }
    return 0;
}

int read_file(void* context, const char* name, char* buffer, std::size_t size,
              std::size_t& length)
{
    const Disk& disk = *static_cast<const Disk*>(context);
    auto found = disk.files.find(name);
    if (found == disk.files.end())
        return -1;
    length = found->second.size();
    std::memcpy(buffer, found->second.data(), length < size ? length : size);
    return 0;
}

struct Outcome {
    int status;
    std::vector<std::string> words;
    std::string unreadable;  // the word of a response file that refused the line
};

// The store in blocks of exactly its sizes, so that a byte or an entry past
// either is caught.
Outcome read_words(const std::string& line, CommandLine kind, const WordFiles& rules,
                   std::size_t text_size, std::size_t words_size)
{
    auto text = std::make_unique<char[]>(text_size);
    auto list = std::make_unique<const char*[]>(words_size);
    WordStore store = word_store(text.get(), text_size, list.get(), words_size);
    Outcome outcome = {read_command_line(line.data(), line.size(), kind, rules, store), {}, {}};
    if (outcome.status != 0 && outcome.status != -1)
        fail("read_command_line returned neither 0 nor -1", line);
    if (store.unreadable != nullptr) {
        if (outcome.status != -1 || store.unreadable < store.text ||
            store.unreadable >= store.text + text_size ||
            std::memchr(store.unreadable, '\0',
                        static_cast<std::size_t>(store.text + text_size - store.unreadable)) ==
                nullptr)
            fail("a refusal names no word of the store's", line);
        outcome.unreadable = store.unreadable;
    }
    if (outcome.status != 0)
        return outcome;
    if (store.count < 0 || static_cast<std::size_t>(store.count) >= words_size ||
        store.words[store.count] != nullptr || store.text_used > text_size)
        fail("the store's list is not closed within it", line);
    for (int i = 0; i < store.count; ++i) {
        const char* word = store.words[i];
        if (word < store.text || word >= store.text + store.text_used ||
            std::memchr(word, '\0', static_cast<std::size_t>(store.text + store.text_used - word)) ==
                nullptr)
            fail("a word lies outside the store's text", line);
        outcome.words.emplace_back(word);
    }
    return outcome;
}

std::string shown(const Outcome& o)
{
    std::string text = "status " + std::to_string(o.status) + " [" + o.unreadable + "]:";
    for (const std::string& w : o.words)
        text += " [" + w + "]";
    return text;
}

}  // namespace

// The input: a byte of flags (the rules, the characters, the wildcards), two bytes of the text
// size, one of the list's size, then NUL-separated pieces: the command line,
// then file names and their texts in turn.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const CommandLine kind = (data[0] & 1) != 0 ? WindowsLine : DosTail;
    const Characters characters = (data[0] & 2) != 0 ? Utf8 : SingleBytes;
    const Wildcards wildcards = (data[0] & 4) != 0 ? WindowsWildcards : DosWildcards;
    const std::size_t text_size = (data[1] | (data[2] << 8)) % 2048;
    const std::size_t words_size = data[3] % 64;

    std::vector<std::string> pieces;
    const char* bytes = reinterpret_cast<const char*>(data) + 4;
    const char* end = reinterpret_cast<const char*>(data) + size;
    for (const char* at = bytes;;) {
        const char* nul = static_cast<const char*>(std::memchr(at, '\0', static_cast<std::size_t>(end - at)));
        pieces.emplace_back(at, nul != nullptr ? nul : end);
        if (nul == nullptr)
            break;
        at = nul + 1;
    }
    Disk disk;
    for (std::size_t i = 1; i + 1 < pieces.size(); i += 2) {
        if (disk.files.emplace(pieces[i], pieces[i + 1]).second)
            disk.names.push_back(pieces[i]);
    }
    disk.names.emplace_back(".");
    disk.names.emplace_back("..");

    const std::string& line = pieces[0];
    const WordFiles rules = {&disk, list_folder, read_file, characters, wildcards};
    const Outcome roomy = read_words(line, kind, rules, 1 << 16, 1 << 12);
    const Outcome small = read_words(line, kind, rules, text_size, words_size);
    if (small.status == 0 && (roomy.status != 0 || small.words != roomy.words))
        fail("a small store holds other words than a roomy one",
             line + "\nsmall: " + shown(small) + "\nroomy: " + shown(roomy));
    // Until it runs out, a small store reads what a roomy one reads.
    if (!small.unreadable.empty() && small.unreadable != roomy.unreadable)
        fail("a small store refuses the line for another file than a roomy one",
             line + "\nsmall: " + shown(small) + "\nroomy: " + shown(roomy));
    return 0;
}
