#include "platform/files.h"

#include "platform/gathered_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

// Files through the WASI C library, which finds every name in the folders that
// the host lends the program. WASI has no signals to interrupt a call, no
// standard output to share with a table, and no way to reserve blocks.

namespace {

int descriptor(FileHandle file)
{
    return static_cast<int>(file);
}

FileIdentity identity_from(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            true, S_ISREG(status.st_mode)};
}

std::int64_t gather_call(FileHandle file, const Span* spans, std::size_t count)
{
    iovec parts[MOST_SPANS_A_CALL];
    for (std::size_t i = 0; i < count; ++i)
        parts[i] = {const_cast<void*>(spans[i].data), spans[i].size};
    return writev(descriptor(file), parts, static_cast<int>(count));
}

}  // namespace

FileHandle open_input(const char* name)
{
    const int fd = open(name, O_RDONLY);
    if (fd < 0)
        return NO_FILE;
    struct stat status;
    if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(fd);
        return NO_FILE;
    }
    return fd;
}

FileHandle open_table(const char* name)
{
    const int fd = open(name, O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        return NO_FILE;
    return fd;
}

FileIdentity identity_of(FileHandle file)
{
    struct stat status;
    if (fstat(descriptor(file), &status) != 0)
        return {};
    return identity_from(status);
}

FileIdentity identity_of_name(const char* name)
{
    struct stat status;
    if (stat(name, &status) != 0)
        return {};
    return identity_from(status);
}

int cut_file(FileHandle file, std::int64_t size)
{
    return ftruncate(descriptor(file), static_cast<off_t>(size)) == 0 ? 0 : -1;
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

int seek_file(FileHandle file, std::int64_t offset)
{
    return lseek(descriptor(file), static_cast<off_t>(offset), SEEK_SET) == offset ? 0 : -1;
}

int close_file(FileHandle file)
{
    return close(descriptor(file)) == 0 ? 0 : -1;
}
