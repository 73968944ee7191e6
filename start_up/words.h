#pragma once

// The argument words of a command line as the start-up of a DOS or Windows
// program makes them: the line split into words by the system's rules for
// quotes, then the words expanded: "@name" into the words of the file name, a
// name typed without a quote with "*" or "?" into the names that match it.
// The system lends what the expansion reads (WordFiles); the words go into a
// store of the caller's. Nothing here allocates, and nothing needs more of the C
// library than memcpy, memset, memcmp, strlen and strcmp, so that the DOS build
// takes this as it is.

#include <cstddef>

// The caller's room for the words: their bytes, each word followed by a 0, and
// the list of them, ended by a null pointer as argv is.
struct WordStore {
    char* text;
    std::size_t text_size;
    const char** words;      // words[0 .. count) point into text; words[count] is null
    std::size_t words_size;  // entries of words, the closing null included
    std::size_t text_used;
    int count;
    // When read_command_line refuses the line for a response file that cannot be
    // read: the word "@name" that names it, in text; else null.
    const char* unreadable;
};

// An empty store over the caller's arrays.
WordStore word_store(char* text, std::size_t text_size, const char** words,
                     std::size_t words_size);

// Appends one word as it is (the program's name where the system gives it apart);
// 0, or -1 when it does not fit.
int add_word(WordStore& store, const char* word, std::size_t length);

// How the bytes of a name make its characters, for "?" to take one.
enum Characters : int {
    SingleBytes = 0,  // a DOS code page: every byte is one
    Utf8 = 1,         // a lead byte and the continuation bytes after it are one
};

// Whose rules the wildcards follow.
enum Wildcards : int {
    // Those of DOS's DIR: the name and the extension (after the last ".") are
    // matched apart, and a "?" at the end of either matches one character or
    // none, so "M?.ZEB" matches "M.ZEB" and "*.*" every name. A pattern without
    // a "." is matched against the whole name.
    DosWildcards = 0,
    // Those of Windows: the whole name at once, except that a pattern that ends
    // in ".*" matches the names that its part before ".*" matches too, so that
    // "*.*" matches every name, with an extension or without.
    WindowsWildcards = 1,
};

// What the system lends the expansion; context is handed back to both functions.
struct WordFiles {
    void* context;
    // Calls take(taker, name) with the name alone of every entry of folder; the
    // caller keeps those that matches_pattern accepts. folder is "" for the
    // current folder, else the folder part of the pattern word as typed, with its
    // separator ("data\", "C:", "/"). Stops listing when take returns -1.
    // Returns 0, or -1 when the folder cannot be listed in full.
    int (*list_folder)(void* context, const char* folder,
                       int (*take)(void* taker, const char* name), void* taker);
    // Reads the text of the file name into buffer, which holds size bytes, in
    // the bytes that the words are made of (on Windows UTF-8, whatever the file
    // holds): 0 with length set to the bytes of the text, of which the first
    // size at most are in buffer (length may be any count above size when there
    // are more); -1 when the file cannot be opened or read.
    int (*read_file)(void* context, const char* name, char* buffer, std::size_t size,
                     std::size_t& length);
    Characters characters;
    Wildcards wildcards;
};

// The two sets of rules for splitting a command line.
enum CommandLine : int {
    // A DOS command tail: argument words alone. Spaces, TABs and CRs separate words;
    // double quotes group and are removed, and "" inside a quoted part is one
    // literal quote; a backslash is an ordinary character.
    DosTail = 0,
    // A Windows command line, as the Microsoft C runtime reads it: the program's
    // name first (quotes group and are removed, nothing escapes), then argument
    // words by the DOS rules, except that 2n backslashes before a quote give n
    // backslashes and the quote groups, and 2n+1 give n and a literal quote.
    WindowsLine = 1,
};

// A response file may name further response files, this many deep in all.
inline constexpr int RESPONSE_FILE_DEPTH = 8;

// Appends to store the words of line (length bytes), expanded:
// - a word that begins with an "@" typed outside quotes, "@name" or "@"my list"":
//   the words of the file name, split by the same rules line by line (a line
//   ends in LF or CR LF and closes a quoted part left open; a leading UTF-8 byte
//   order mark and everything from a Ctrl-Z on are no text) and expanded in turn.
// - a word typed without a double quote whose last part (after the last "\", "/"
//   or ":") holds "*" or "?": the names in its folder that match that part by
//   files.wildcards, with the folder part as typed before each, ordered by name
//   with a to z taken as A to Z, equal ones by their bytes; "." and ".." never
//   match. A pattern that matches nothing, whose folder cannot be listed, or with
//   a wildcard in the folder part stays as typed. Names that come from a pattern
//   are not expanded again.
// Returns 0, or -1 when the line is refused, and the words then are cut and must
// not be used: when they do not all fit, or when a response file cannot be read,
// is being read already (letter case aside) or lies deeper than
// RESPONSE_FILE_DEPTH, and store.unreadable then names its word: run without
// that file's words, the defaults could overwrite a file the user never named.
int read_command_line(const char* line, std::size_t length, CommandLine kind,
                      const WordFiles& files, WordStore& store);

// 1 when name matches pattern: "*" any run of characters, "?" one character, any
// other byte itself, with the ASCII letters a to z and A to Z taken for each
// other, all by the rules of wildcards; else 0.
int matches_pattern(const char* pattern, const char* name, Characters characters,
                    Wildcards wildcards);
