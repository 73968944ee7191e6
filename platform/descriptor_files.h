#pragma once

// What POSIX systems and WASI do alike with files, through the POSIX calls of
// their C libraries: opening for reading, the identities of files, whether a
// file is a terminal and its size, cutting, seeking and closing
// (descriptor_files.cpp, which both builds take). Each system judges for
// itself which files count as regular (files-posix.cpp, files-wasi.cpp).

#include "platform/files.h"

#include <sys/stat.h>

inline int descriptor(FileHandle file)
{
    return static_cast<int>(file);
}

// Whether the file of status is a regular file, which may be emptied and
// reserved.
bool counts_as_regular(const struct stat& status);

// Opens name for reading with the flags of open() besides O_RDONLY; a folder
// counts as a file that cannot be opened. The descriptor, or -1.
int open_for_reading(const char* name, int flags);
