#include "conversion/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

}  // namespace

FileHandle open_input(const char* name)
{
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return NO_FILE;
    struct stat status;
    if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(fd);
        return NO_FILE;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

FileHandle open_table(const char* name)
{
    int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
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
    for (;;) {
        ssize_t n = read(descriptor(file), data, size);
        if (n >= 0 || errno != EINTR)
            return n < 0 ? -1 : n;
    }
}

std::size_t write_all(FileHandle file, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = write(descriptor(file), bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t write_spans(FileHandle file, const Span* spans, std::size_t count)
{
    constexpr std::size_t MOST = 16;  // spans a call: POSIX lets IOV_MAX be that few
    std::size_t done = 0;
    std::size_t offset = 0;  // into spans[0], written already
    while (count > 0) {
        iovec parts[MOST];
        const std::size_t n = std::min(count, MOST);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t skip = i == 0 ? offset : 0;
            parts[i].iov_base = const_cast<char*>(static_cast<const char*>(spans[i].data)) + skip;
            parts[i].iov_len = spans[i].size - skip;
        }
        const ssize_t written = writev(descriptor(file), parts, static_cast<int>(n));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += static_cast<std::size_t>(written);
        auto left = static_cast<std::size_t>(written);
        while (count > 0 && left >= spans[0].size - offset) {
            left -= spans[0].size - offset;
            offset = 0;
            ++spans;
            --count;
        }
        offset += left;
    }
    return done;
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

int close_file(FileHandle file)
{
    return close(descriptor(file)) == 0 ? 0 : -1;
}
