#include "platform/descriptor_files.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

FileIdentity identity_from(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            true, counts_as_regular(status)};
}

}  // namespace

int open_for_reading(const char* name, int flags)
{
    const int fd = open(name, O_RDONLY | flags);
    if (fd < 0)
        return -1;
    struct stat status;
    if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(fd);
        return -1;
    }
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

bool is_terminal(FileHandle file)
{
    return isatty(descriptor(file)) != 0;
}

std::int64_t file_size(FileHandle file)
{
    struct stat status;
    if (fstat(descriptor(file), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return status.st_size;
}

int cut_file(FileHandle file, std::int64_t size)
{
    return ftruncate(descriptor(file), static_cast<off_t>(size)) == 0 ? 0 : -1;
}

int seek_file(FileHandle file, std::int64_t offset)
{
    return lseek(descriptor(file), static_cast<off_t>(offset), SEEK_SET) == offset ? 0 : -1;
}

int close_file(FileHandle file)
{
    return close(descriptor(file)) == 0 ? 0 : -1;
}
