#include "platform/files.h"

#include "platform/descriptor_files.h"
#include "platform/gathered_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

// Files through the WASI C library, which finds every name in the folders that
// the host lends the program. WASI has no signals to interrupt a call, no
// standard output to share with a table, and no way to reserve blocks.

namespace {

std::int64_t gather_call(FileHandle file, const Span* spans, std::size_t count)
{
    iovec parts[MOST_SPANS_A_CALL];
    for (std::size_t i = 0; i < count; ++i)
        parts[i] = {const_cast<void*>(spans[i].data), spans[i].size};
    return writev(descriptor(file), parts, static_cast<int>(count));
}

}  // namespace

bool counts_as_regular(const struct stat& status)
{
    return S_ISREG(status.st_mode);
}

FileHandle open_input(const char* name)
{
    const int fd = open_for_reading(name, 0);
    if (fd < 0)
        return NO_FILE;
    return fd;
}

FileHandle open_table(const char* name)
{
    const int fd = open(name, O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        return NO_FILE;
    return fd;
}

std::int64_t read_some(FileHandle file, void* data, std::size_t size)
{
    const ssize_t n = read(descriptor(file), data, size);
    return n < 0 ? -1 : n;
}

std::size_t write_spans(FileHandle file, const Span* spans, std::size_t count)
{
    return write_gathered(file, spans, count, gather_call);
}

// WASI's fd_allocate changes a file's size, which a table must not show.
int reserve_blocks(FileHandle /*file*/, std::int64_t /*offset*/, std::int64_t /*size*/)
{
    return -1;
}
