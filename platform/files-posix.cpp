#include "platform/files.h"

#include "platform/descriptor_files.h"
#include "platform/gathered_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool is_standard_output(const struct stat& status)
{
    struct stat output;
    return fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == status.st_dev &&
           output.st_ino == status.st_ino;
}


// One writev, retried when a signal interrupts it before it wrote anything.
std::int64_t gather_call(FileHandle file, const Span* spans, std::size_t count)
{
    iovec parts[MOST_SPANS_A_CALL];
    for (std::size_t i = 0; i < count; ++i)
        parts[i] = {const_cast<void*>(spans[i].data), spans[i].size};
    for (;;) {
        const ssize_t n = writev(descriptor(file), parts, static_cast<int>(count));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

}  // namespace

// The file the standard output goes to is the shell's: it holds the console's
// text, and what was there before a ">>". It counts as no regular file, which
// would be emptied.
bool counts_as_regular(const struct stat& status)
{
    return S_ISREG(status.st_mode) && !is_standard_output(status);
}

FileHandle open_input(const char* name)
{
    const int fd = open_for_reading(name, O_CLOEXEC);
    if (fd < 0)
        return NO_FILE;
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

// A table that is the standard output (/dev/stdout, or the file it is redirected
// into, by any name) is written through the standard output's own descriptor, so
// that it goes on after the console's text and ">>" appends. A second open of the
// file would write from its start, over both.
FileHandle open_table(const char* name)
{
    int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return NO_FILE;
    struct stat status;
    if (fstat(fd, &status) != 0 || !is_standard_output(status))
        return fd;
    close(fd);
    const int shared = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (shared < 0)
        return NO_FILE;
    return shared;
}

std::int64_t read_some(FileHandle file, void* data, std::size_t size)
{
    for (;;) {
        ssize_t n = read(descriptor(file), data, size);
        if (n >= 0 || errno != EINTR)
            return n < 0 ? -1 : n;
    }
}

std::size_t write_spans(FileHandle file, const Span* spans, std::size_t count)
{
    return write_gathered(file, spans, count, gather_call);
}

// Reserved blocks spare the file system the per-page work of delayed
// allocation, which makes writing a large table several times cheaper.
int reserve_blocks(FileHandle file, std::int64_t offset, std::int64_t size)
{
    return fallocate(descriptor(file), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                     static_cast<off_t>(size)) == 0
               ? 0
               : -1;
}
