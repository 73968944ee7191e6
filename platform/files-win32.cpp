#include "platform/files.h"

#include "platform/device_names.h"
#include "platform/gathered_write.h"
#include "platform/utf16.h"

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

// Linux's names of the standard input and output mean the same here, so that
// the commands of the manual run on both systems; /dev/stderr is a name like
// any other. 0 for every other name.
DWORD standard_stream(const char* name)
{
    switch (device_named(name)) {
    case DeviceName::STANDARD_INPUT:
        return STD_INPUT_HANDLE;
    case DeviceName::STANDARD_OUTPUT:
        return STD_OUTPUT_HANDLE;
    default:
        return 0;
    }
}

bool is_standard(HANDLE h)
{
    return h == GetStdHandle(STD_INPUT_HANDLE) || h == GetStdHandle(STD_OUTPUT_HANDLE);
}

// The standard stream itself, not a second handle on it: it is the shell's, so
// it is never emptied nor closed here (see identity_of and close_file).
FileHandle open_standard(DWORD stream)
{
    HANDLE h = GetStdHandle(stream);
    return h == nullptr ? NO_FILE : file_handle(h);
}

// A name as the wide calls take it: UTF-8 made UTF-16, so that every name
// opens the file it names whatever the code page, and Linux's null device
// as Windows' own. false for a name that is no UTF-8 or too long.
bool wide_name(const char* name, wchar_t (&wide)[WIDE_NAME_SIZE])
{
    return utf16_from_utf8(device_named(name) == DeviceName::NULL_DEVICE ? "NUL" : name, wide,
                           WIDE_NAME_SIZE) == 0;
}

HANDLE open_by_name(const char* name, DWORD access, DWORD disposition, DWORD flags)
{
    wchar_t wide[WIDE_NAME_SIZE];
    if (!wide_name(name, wide))
        return INVALID_HANDLE_VALUE;
    return CreateFileW(wide, access, SHARE_ALL, nullptr, disposition, flags, nullptr);
}

// Whether name leads to the null device: Windows gives a device the full name
// \\.\NAME, whatever folder or extension the name has ("nul.txt", "C:\x\NUL").
// The name, not the device, tells: Wine gives every device of Linux's memory
// driver, /dev/zero among them, the null device's type.
bool names_null_device(const char* name)
{
    constexpr wchar_t null_device[] = L"\\\\.\\NUL";
    constexpr DWORD length = sizeof null_device / sizeof null_device[0] - 1;
    wchar_t wide[WIDE_NAME_SIZE];
    wchar_t full[length + 1];
    return wide_name(name, wide) && GetFullPathNameW(wide, length + 1, full, nullptr) == length &&
           CompareStringOrdinal(full, -1, null_device, -1, TRUE) == CSTR_EQUAL;
}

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

// Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, as wanted. Of
// the character devices only the null device is read, which gives no bytes:
// any other (COM1, AUX, PRN, CON) would give bytes without end, or wait for a
// key.
FileHandle open_input(const char* name)
{
    if (DWORD stream = standard_stream(name))
        return open_standard(stream);
    HANDLE h = open_by_name(name, GENERIC_READ, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
    if (h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_CHAR && !names_null_device(name)) {
        CloseHandle(h);
        return NO_FILE;
    }
    return file_handle(h);
}

FileHandle open_table(const char* name)
{
    if (DWORD stream = standard_stream(name))
        return open_standard(stream);
    return file_handle(open_by_name(name, GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL));
}

// The volume's serial number and the file's index name one file whatever the
// spelling of its name: case, "\" or "/", "..", a hard link. A standard stream
// redirected from or into a file is that file, but the shell has set it up (">>"
// appends): it counts as no regular file, which would be emptied.
FileIdentity identity_of(FileHandle file)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle(file)) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle(file), &info))
        return {};
    return {info.dwVolumeSerialNumber,
            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, true,
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && !is_standard(handle(file))};
}

FileIdentity identity_of_name(const char* name)
{
    if (DWORD stream = standard_stream(name)) {
        FileHandle standard = open_standard(stream);
        return standard == NO_FILE ? FileIdentity{} : identity_of(standard);
    }
    // No access asked for: any file or folder that exists can be looked at.
    HANDLE h = open_by_name(name, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    FileIdentity identity = identity_of(file_handle(h));
    CloseHandle(h);
    return identity;
}

// Only a console has a console mode: NUL, which the C library takes for a
// terminal, has none.
bool is_terminal(FileHandle file)
{
    DWORD mode = 0;
    return GetConsoleMode(handle(file), &mode) != 0;
}

std::int64_t file_size(FileHandle file)
{
    LARGE_INTEGER size;
    if (GetFileType(handle(file)) != FILE_TYPE_DISK || !GetFileSizeEx(handle(file), &size))
        return -1;
    return size.QuadPart;
}

int cut_file(FileHandle file, std::int64_t size)
{
    return seek_file(file, size) == 0 && SetEndOfFile(handle(file)) ? 0 : -1;
}

int seek_file(FileHandle file, std::int64_t offset)
{
    LARGE_INTEGER at;
    at.QuadPart = offset;
    return SetFilePointerEx(handle(file), at, nullptr, FILE_BEGIN) ? 0 : -1;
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
    if (is_standard(handle(file)))
        return 0;
    return CloseHandle(handle(file)) ? 0 : -1;
}
