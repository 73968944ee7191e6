#include "conversion/platform/files.h"

#include "conversion/platform/gathered_write.h"

#include <windows.h>

#include <algorithm>

namespace {

// One handle type serves every system; here it holds a HANDLE.
HANDLE handle(FileHandle file)
{
    return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr)
}

FileHandle file_handle(HANDLE h)
{
    return h == INVALID_HANDLE_VALUE ? NO_FILE : reinterpret_cast<FileHandle>(h);
}

// Other programs may go on reading, writing or renaming the files meanwhile, as
// they may on other systems.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// ReadFile and WriteFile move at most a DWORD's worth a call.
constexpr std::size_t LARGEST_CALL = std::size_t{1} << 30;

// WriteFileGather takes only whole pages of unbuffered files: a call writes (as
// much as it takes of) the first span alone.
std::int64_t gather_call(FileHandle file, const Span* spans, std::size_t /*count*/)
{
    DWORD n = 0;
    if (!WriteFile(handle(file), spans[0].data,
                   static_cast<DWORD>(std::min(spans[0].size, LARGEST_CALL)), &n, nullptr))
        return -1;
    return n;
}

}  // namespace

// Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, as wanted.
FileHandle open_input(const char* name)
{
    return file_handle(CreateFileA(name, GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

FileHandle open_table(const char* name)
{
    return file_handle(CreateFileA(name, GENERIC_WRITE, SHARE_ALL, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The volume's serial number and the file's index name one file whatever the
// spelling of its name: case, "\" or "/", "..", a hard link.
FileIdentity identity_of(FileHandle file)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle(file)) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle(file), &info))
        return {};
    return {info.dwVolumeSerialNumber,
            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, true,
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0};
}

FileIdentity identity_of_name(const char* name)
{
    // No access asked for: any file or folder that exists can be looked at.
    HANDLE h = CreateFileA(name, 0, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    FileIdentity identity = identity_of(file_handle(h));
    CloseHandle(h);
    return identity;
}

int cut_file(FileHandle file, std::int64_t size)
{
    LARGE_INTEGER at;
    at.QuadPart = size;
    return SetFilePointerEx(handle(file), at, nullptr, FILE_BEGIN) && SetEndOfFile(handle(file))
               ? 0
               : -1;
}

std::int64_t read_some(FileHandle file, void* data, std::size_t size)
{
    DWORD n = 0;
    if (ReadFile(handle(file), data, static_cast<DWORD>(std::min(size, LARGEST_CALL)), &n, nullptr))
        return n;
    // The writer of a pipe closing its end is the end of the data.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

std::size_t write_spans(FileHandle file, const Span* spans, std::size_t count)
{
    return write_gathered(file, spans, count, gather_call);
}

// Reserving ahead has not been measured to help here (only Wine was at hand to
// measure on), so tables are written with plain writes alone.
int reserve_blocks(FileHandle /*file*/, std::int64_t /*offset*/, std::int64_t /*size*/)
{
    return -1;
}

int close_file(FileHandle file)
{
    return CloseHandle(handle(file)) ? 0 : -1;
}
