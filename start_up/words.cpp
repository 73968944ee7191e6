#include "start_up/words.h"

#include <cstring>

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool is_separator(char c)
{
    return c == '\\' || c == '/' || c == ':';
}

bool is_wildcard(char c)
{
    return c == '*' || c == '?';
}

unsigned char capital(char c)
{
    auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Compares as DOS and Windows order names: a to z as capitals.
int compare_capitals(const char* a, const char* b)
{
    std::size_t i = 0;
    for (; a[i] != '\0' && capital(a[i]) == capital(b[i]); ++i) {
    }
    if (capital(a[i]) == capital(b[i]))
        return 0;
    return capital(a[i]) < capital(b[i]) ? -1 : 1;
}

// The order of the names a pattern gives; names equal as capitals by their
// bytes, so that the order never depends on the order of the listing.
int compare_names(const char* a, const char* b)
{
    int order = compare_capitals(a, b);
    return order != 0 ? order : std::strcmp(a, b);
}

void sift_down(const char** names, std::size_t root, std::size_t count)
{
    for (;;) {
        std::size_t child = 2 * root + 1;
        if (child >= count)
            return;
        if (child + 1 < count && compare_names(names[child], names[child + 1]) < 0)
            ++child;
        if (compare_names(names[root], names[child]) >= 0)
            return;
        const char* name = names[root];
        names[root] = names[child];
        names[child] = name;
        root = child;
    }
}

// Heapsort: in place, and no slower than n log n for a folder of thousands.
void sort_names(const char** names, std::size_t count)
{
    for (std::size_t i = count / 2; i-- > 0;)
        sift_down(names, i, count);
    for (std::size_t end = count; end-- > 1;) {
        const char* name = names[0];
        names[0] = names[end];
        names[end] = name;
        sift_down(names, 0, end);
    }
}

const char* next_character(const char* p, Characters characters)
{
    const auto lead = static_cast<unsigned char>(*p++);
    if (characters == Utf8 && lead >= 0xC0) {
        while ((static_cast<unsigned char>(*p) & 0xC0) == 0x80)
            ++p;
    }
    return p;
}

// A run of bytes, of a name or a pattern: [begin, end).
struct Part {
    const char* begin;
    const char* end;
};

const char* last_dot(Part part)
{
    for (const char* p = part.end; p != part.begin; --p) {
        if (p[-1] == '.')
            return p - 1;
    }
    return nullptr;
}

// Whether the part of a name matches the part of a pattern; with
// questions_may_end, the "?"s at the pattern's end match a character or none, as
// DOS's padded 8.3 fields have it.
bool matches_part(Part pattern, Part name, Characters characters, bool questions_may_end)
{
    const char* p = pattern.begin;
    const char* n = name.begin;
    const char* star = nullptr;    // just past the last "*" met
    const char* resume = nullptr;  // where that "*" stopped taking characters
    while (n < name.end) {
        if (p < pattern.end && *p == '*') {
            star = ++p;
            resume = n;
        } else if (p < pattern.end && *p == '?') {
            ++p;
            n = next_character(n, characters);
        } else if (p < pattern.end && capital(*p) == capital(*n)) {
            ++p;
            ++n;
        } else if (star != nullptr) {
            // The "*" takes one more character, and the rest is tried again.
            p = star;
            resume = next_character(resume, characters);
            n = resume;
        } else {
            return false;
        }
    }
    while (p < pattern.end && (*p == '*' || (questions_may_end && *p == '?')))
        ++p;
    return p == pattern.end;
}

// Bytes up to and with the last separator of a word.
std::size_t folder_length(const char* word, std::size_t length)
{
    while (length > 0 && !is_separator(word[length - 1]))
        --length;
    return length;
}

// A wildcard in the last part of the name, none before it: the system lists
// one folder, not a tree.
bool is_pattern(const char* word, std::size_t length)
{
    const std::size_t folder = folder_length(word, length);
    bool in_name = false;
    for (std::size_t i = 0; i < length; ++i) {
        if (is_wildcard(word[i])) {
            if (i < folder)
                return false;
            in_name = true;
        }
    }
    return in_name;
}

// Adds the word that starts at text_used, length bytes and its 0.
int add_read_word(WordStore& store, std::size_t length)
{
    if (static_cast<std::size_t>(store.count) + 2 > store.words_size)
        return -1;
    store.words[store.count++] = store.text + store.text_used;
    store.words[store.count] = nullptr;
    store.text_used += length + 1;
    return 0;
}

// One command line's expansion. The store's free text serves from both ends:
// the words grow up from text_used; down from its end to top lies a stack of
// what is being expanded (the names and the text of the response files being
// read, the pattern being matched), released when its word is done.
struct Expansion {
    WordStore& store;
    const WordFiles& files;
    CommandLine rules;
    std::size_t top;
    const char* reading[RESPONSE_FILE_DEPTH];  // the response files open, outermost first
    int depth;
};

// The text still to split.
struct Cursor {
    const char* at;
    const char* end;
};

// A word being read into the free text at text_used, before it is added.
struct Word {
    char* text;
    std::size_t length;
    bool quoted;  // a double quote was typed in it, in any form
    bool at;      // it begins with an "@" as typed, outside any quote
    bool fits;
};

Word empty_word(const Expansion& e)
{
    return {e.store.text + e.store.text_used, 0, false, false, true};
}

void put(const Expansion& e, Word& w, char c)
{
    if (!w.fits || e.store.text_used + w.length + 1 >= e.top) {
        w.fits = false;
        return;
    }
    w.text[w.length++] = c;
}

void end_word(const Expansion& e, Word& w)
{
    if (w.fits && e.store.text_used + w.length < e.top)
        w.text[w.length] = '\0';
    else
        w.fits = false;
}

// A run of backslashes, by the C runtime's rules: literal, unless a quote
// follows; then each pair gives one, and an odd one out makes the quote literal.
void put_backslashes(const Expansion& e, Cursor& c, Word& w)
{
    std::size_t count = 0;
    for (; c.at < c.end && *c.at == '\\'; ++c.at)
        ++count;
    const bool before_quote = c.at < c.end && *c.at == '"';
    for (std::size_t i = before_quote ? count / 2 : count; i > 0; --i)
        put(e, w, '\\');
    if (before_quote && count % 2 == 1) {
        put(e, w, '"');
        ++c.at;
        w.quoted = true;
    }
}

// Reads the next argument word into the free text; false at the end of the text.
bool next_word(const Expansion& e, Cursor& c, Word& w)
{
    while (c.at < c.end && is_blank(*c.at))
        ++c.at;
    if (c.at == c.end)
        return false;
    w = empty_word(e);
    w.at = *c.at == '@';
    bool in_quotes = false;
    while (c.at < c.end && (in_quotes || !is_blank(*c.at))) {
        if (*c.at == '\\' && e.rules == WindowsLine) {
            put_backslashes(e, c, w);
        } else if (*c.at == '"') {
            w.quoted = true;
            if (in_quotes && c.at + 1 < c.end && c.at[1] == '"') {
                put(e, w, '"');
                c.at += 2;
            } else {
                in_quotes = !in_quotes;
                ++c.at;
            }
        } else {
            put(e, w, *c.at++);
        }
    }
    end_word(e, w);
    return true;
}

// A program's name is a path, which may end in a backslash: quotes alone count.
Word program_name(const Expansion& e, Cursor& c)
{
    Word w = empty_word(e);
    bool in_quotes = false;
    for (; c.at < c.end && (in_quotes || !is_blank(*c.at)); ++c.at) {
        if (*c.at == '"')
            in_quotes = !in_quotes;
        else
            put(e, w, *c.at);
    }
    end_word(e, w);
    return w;
}

// Reserves size bytes on the stack, above the word being read; null when they
// do not fit.
char* push(Expansion& e, const Word& w, std::size_t size)
{
    const std::size_t floor = e.store.text_used + w.length + 1;
    if (e.top < floor || e.top - floor < size)
        return nullptr;
    e.top -= size;
    return e.store.text + e.top;
}

// Moves bytes to a place at or above them, which they may overlap.
void move_up(char* to, const char* from, std::size_t size)
{
    while (size > 0) {
        --size;
        to[size] = from[size];
    }
}

// NOLINTBEGIN(misc-no-recursion): response files nest, RESPONSE_FILE_DEPTH deep at most
int expand_text(Expansion& e, Cursor c);

// A file's words, line by line, so that a quote left open ends with its line.
int expand_file_text(Expansion& e, const char* text, std::size_t length)
{
    const char* end = text + length;
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        text += 3;
    // DOS editors end a text with a Ctrl-Z.
    for (const char* p = text; p < end; ++p) {
        if (*p == '\x1A') {
            end = p;
            break;
        }
    }
    while (text < end) {
        const char* line_end = text;
        while (line_end < end && *line_end != '\n')
            ++line_end;
        // Not even a quoted part takes the CR of a CR LF.
        const char* text_end = line_end > text && line_end[-1] == '\r' ? line_end - 1 : line_end;
        if (expand_text(e, {text, text_end}) != 0)
            return -1;
        text = line_end < end ? line_end + 1 : end;
    }
    return 0;
}

bool is_being_read(const Expansion& e, const char* name)
{
    for (int i = 0; i < e.depth; ++i) {
        if (compare_capitals(e.reading[i], name) == 0)
            return true;
    }
    return false;
}

// Refuses the line for the response file that the word names; the word stays
// whole where it was read.
int refuse_file(Expansion& e, const Word& w)
{
    e.store.unreadable = w.text;
    return -1;
}

// The words of the response file that "@name" names: 1 when they are added, -1
// when they do not fit or the file cannot be read.
int expand_response_file(Expansion& e, const Word& w)
{
    const char* name = w.text + 1;
    if (e.depth == RESPONSE_FILE_DEPTH || is_being_read(e, name))
        return refuse_file(e, w);
    const std::size_t outer_top = e.top;
    char* kept_name = push(e, w, w.length);  // the name and its 0
    if (kept_name == nullptr)
        return -1;
    std::memcpy(kept_name, name, w.length);

    // Read in above the word, which stays whole for a file that cannot be read,
    // then moved up to the stack, leaving the words all the room below it.
    char* buffer = w.text + w.length + 1;
    const auto room = static_cast<std::size_t>(e.store.text + e.top - buffer);
    std::size_t length = 0;
    if (e.files.read_file(e.files.context, kept_name, buffer, room, length) != 0) {
        e.top = outer_top;
        return refuse_file(e, w);
    }
    if (length > room) {
        e.top = outer_top;
        return -1;
    }
    e.top -= length;
    move_up(e.store.text + e.top, buffer, length);

    e.reading[e.depth++] = kept_name;
    const int status = expand_file_text(e, e.store.text + e.top, length);
    --e.depth;
    e.top = outer_top;
    return status != 0 ? -1 : 1;
}

// The names of a listing that match, added as words as they come.
struct Matches {
    Expansion& e;
    const char* folder;
    std::size_t folder_length;
    const char* pattern;
    bool overflowed;
};

int take_match(void* taker, const char* name)
{
    Matches& m = *static_cast<Matches*>(taker);
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
        !matches_pattern(m.pattern, name, m.e.files.characters, m.e.files.wildcards))
        return 0;
    WordStore& store = m.e.store;
    const std::size_t length = m.folder_length + std::strlen(name);
    if (m.e.top - store.text_used < length + 1 ||
        static_cast<std::size_t>(store.count) + 2 > store.words_size) {
        m.overflowed = true;
        return -1;
    }
    char* word = store.text + store.text_used;
    std::memcpy(word, m.folder, m.folder_length);
    std::memcpy(word + m.folder_length, name, length - m.folder_length + 1);
    return add_read_word(store, length);
}

// The names that a pattern word matches: 1 when they are added, 0 when the word
// stays as typed (in its place again), -1 when they do not fit.
int expand_pattern(Expansion& e, const Word& w)
{
    const std::size_t outer_top = e.top;
    // The folder and the pattern apart, each with its 0.
    char* folder = push(e, w, w.length + 2);
    if (folder == nullptr)
        return -1;
    const std::size_t folder_size = folder_length(w.text, w.length);
    std::memcpy(folder, w.text, folder_size);
    folder[folder_size] = '\0';
    char* pattern = folder + folder_size + 1;
    std::memcpy(pattern, w.text + folder_size, w.length - folder_size + 1);

    WordStore& store = e.store;
    const int first = store.count;
    const std::size_t start = store.text_used;
    Matches matches = {e, folder, folder_size, pattern, false};
    const int listed = e.files.list_folder(e.files.context, folder, take_match, &matches);
    int outcome = 1;
    if (matches.overflowed) {
        outcome = -1;
    } else if (listed != 0 || store.count == first) {
        // Nothing, or what a failed listing gave: the word as typed, never a part.
        store.count = first;
        store.words[first] = nullptr;
        store.text_used = start;
        std::memcpy(w.text, folder, folder_size);
        std::memcpy(w.text + folder_size, pattern, w.length - folder_size + 1);
        outcome = 0;
    } else {
        sort_names(store.words + first, static_cast<std::size_t>(store.count - first));
    }
    e.top = outer_top;
    return outcome;
}

int expand_word(Expansion& e, const Word& w)
{
    if (!w.fits)
        return -1;
    int expanded = 0;
    if (w.at && w.length > 1)
        expanded = expand_response_file(e, w);
    else if (!w.quoted && is_pattern(w.text, w.length))
        expanded = expand_pattern(e, w);
    if (expanded != 0)
        return expanded < 0 ? -1 : 0;
    return add_read_word(e.store, w.length);
}

int expand_text(Expansion& e, Cursor c)
{
    Word w = {};
    while (next_word(e, c, w)) {
        if (expand_word(e, w) != 0)
            return -1;
    }
    return 0;
}
// NOLINTEND(misc-no-recursion)

}  // namespace

WordStore word_store(char* text, std::size_t text_size, const char** words,
                     std::size_t words_size)
{
    if (words_size > 0)
        words[0] = nullptr;
    return {text, text_size, words, words_size, 0, 0, nullptr};
}

int add_word(WordStore& store, const char* word, std::size_t length)
{
    if (store.text_size - store.text_used < length + 1)
        return -1;
    std::memcpy(store.text + store.text_used, word, length);
    store.text[store.text_used + length] = '\0';
    return add_read_word(store, length);
}

int read_command_line(const char* line, std::size_t length, CommandLine kind,
                      const WordFiles& files, WordStore& store)
{
    store.unreadable = nullptr;
    // Even no words at all need the list's closing null.
    if (static_cast<std::size_t>(store.count) >= store.words_size)
        return -1;
    Expansion e = {store, files, kind, store.text_size, {}, 0};
    Cursor c = {line, line + length};
    if (kind == WindowsLine) {
        const Word name = program_name(e, c);
        if (!name.fits || add_read_word(store, name.length) != 0)
            return -1;
    }
    return expand_text(e, c);
}

int matches_pattern(const char* pattern, const char* name, Characters characters,
                    Wildcards wildcards)
{
    const Part whole_pattern = {pattern, pattern + std::strlen(pattern)};
    const Part whole_name = {name, name + std::strlen(name)};
    if (wildcards == WindowsWildcards) {
        // A final ".*" may take nothing, its dot too: "*.*" is every name.
        const auto length = static_cast<std::size_t>(whole_pattern.end - pattern);
        const bool dot_star = length >= 2 && std::strcmp(pattern + length - 2, ".*") == 0;
        return matches_part(whole_pattern, whole_name, characters, false) ||
                       (dot_star && matches_part({pattern, whole_pattern.end - 2}, whole_name,
                                                 characters, false))
                   ? 1
                   : 0;
    }
    const char* pattern_dot = last_dot(whole_pattern);
    if (pattern_dot == nullptr)
        return matches_part(whole_pattern, whole_name, characters, true) ? 1 : 0;
    const char* name_dot = last_dot(whole_name);
    const Part name_part = {name, name_dot != nullptr ? name_dot : whole_name.end};
    const Part extension = {name_dot != nullptr ? name_dot + 1 : whole_name.end, whole_name.end};
    return matches_part({pattern, pattern_dot}, name_part, characters, true) &&
                   matches_part({pattern_dot + 1, whole_pattern.end}, extension, characters, true)
               ? 1
               : 0;
}
