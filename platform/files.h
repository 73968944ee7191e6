#pragma once

// The files of a conversion, as the operating system has them. Each system has
// its own source file (files-posix.cpp, files-win32.cpp, files-dos.cpp,
// files-wasi.cpp), and the build picks one; POSIX systems and WASI share what
// they do alike (descriptor_files.h).

#include <cstddef>
#include <cstdint>

// An open file: a descriptor, or a Windows handle.
using FileHandle = std::intptr_t;
inline constexpr FileHandle NO_FILE = -1;

// Which file an open handle or a name is. Two names of one file (links, "./a"
// beside "a", a path through "..", a name in other letter case where the file
// system ignores case) have one identity. On DOS, whose canonical names cannot
// tell one folder under two drive letters, an existing table that cannot be
// told from an open input has the input's identity.
struct FileIdentity {
    std::uint64_t volume;
    std::uint64_t file;
    bool known;    // false where the system gives none (a device, say)
    bool regular;  // a plain file on a disk, which can be emptied and reserved
};

inline bool same_file(const FileIdentity& a, const FileIdentity& b)
{
    return a.known && b.known && a.volume == b.volume && a.file == b.file;
}

// Opens an existing file for reading, in binary mode; a folder counts as a file
// that cannot be opened, and so, on DOS and Windows, does a device other than
// the null device (PRN, COM1, ...), which would give bytes without end or wait
// for a key. Returns NO_FILE on failure.
FileHandle open_input(const char* name);

// Opens the table for writing, in binary mode, creating it (for its owner only)
// but never emptying it: the caller first makes sure that it is not the input.
FileHandle open_table(const char* name);

FileIdentity identity_of(FileHandle file);

// The identity of the file a name leads to; not known when there is none.
FileIdentity identity_of_name(const char* name);

// Whether the file is a terminal (a console; on DOS the device CON).
bool is_terminal(FileHandle file);

// The size of a regular file, or -1 for anything else (a pipe, a device).
std::int64_t file_size(FileHandle file);

// Cuts a regular file to size bytes; 0, or -1 on failure.
int cut_file(FileHandle file, std::int64_t size);

// Moves the position of file, from which it is read on, to offset from its
// start; 0, or -1 on failure.
int seek_file(FileHandle file, std::int64_t offset);

// Reads up to size bytes, retrying interrupted calls: the count read, 0 at the
// end of the data, -1 on an error.
std::int64_t read_some(FileHandle file, void* data, std::size_t size);

// A piece of the data of one write.
struct Span {
    const void* data;
    std::size_t size;
};

// Writes the spans one after the other, all of them unless the system refuses,
// in as few calls as it allows: each call costs a file system as much as many
// bytes. Returns how many bytes it took.
std::size_t write_spans(FileHandle file, const Span* spans, std::size_t count);

// Reserves the blocks of bytes [offset, offset + size) of a regular file without
// changing its size, where the system offers it and it makes writing cheaper;
// 0, or -1 when nothing more should be reserved.
int reserve_blocks(FileHandle file, std::int64_t offset, std::int64_t size);

// 0, or -1 when the system reports that written data was lost.
int close_file(FileHandle file);
