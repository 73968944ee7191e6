#include "platform/files.h"

#include "platform/device_names.h"
#include "platform/dos/int21.h"
#include "platform/gathered_write.h"

#include <cstring>

// Files through INT 21h. Where the DOS offers long file names (the 71xxh
// calls: Windows 9x, DOSLFN, ...) names go to those calls, elsewhere to the
// 8.3 ones, which cut each part of a longer name to 8 and 3 characters. DOS
// keeps no name of an open handle, so the identity of each file opened is
// worked out from its name when it is opened and kept with its handle.

namespace {

constexpr std::uint16_t NORMAL_FILE = 0;  // not read-only, hidden or system

// The most bytes one read or write moves.
constexpr std::size_t LARGEST_CALL = 0xFFFF;

struct KnownHandle {
    FileHandle handle;
    FileIdentity identity;
    bool empty;  // the null device, which reads nothing
};
// The input and the table are open at once; a little room beyond.
constexpr std::size_t MOST_KNOWN = 4;
KnownHandle known_handles[MOST_KNOWN];
std::size_t known_count = 0;

// What a name opens: a standard handle, DOS's null device for Linux's, or the
// file of that name.
struct Opened {
    const char* name;
    int standard;  // a standard handle, or -1 for the file name
};

Opened dos_name(const char* name)
{
    switch (device_named(name)) {
    case DeviceName::NULL_DEVICE:
        return {"NUL", -1};
    case DeviceName::STANDARD_INPUT:
        return {name, STANDARD_INPUT};
    case DeviceName::STANDARD_OUTPUT:
        return {name, STANDARD_OUTPUT};
    case DeviceName::STANDARD_ERROR:
        return {name, STANDARD_ERROR};
    case DeviceName::NONE:
        break;
    }
    return {name, -1};
}

// A duplicate, so that closing it leaves the program's own handle open.
FileHandle duplicate(std::uint16_t handle)
{
    DosRegisters r = {0x4500, handle, 0, 0, 0, 0};
    return int21(r) == 0 ? r.ax : NO_FILE;
}

// The DOS's own spelling of the file a name leads to: drive, the whole path
// from the root, upper case, "." and ".." resolved; short names where long
// ones exist. Devices come out as "X:/NAME". 0, or -1.
int canonical_name(const char* name, char (&canonical)[PATH_BYTES])
{
    DosRegisters r = {0x7160, 0, 1, 0, offset_of(name), offset_of(canonical)};
    const int status = int21(r);
    if (!long_names_missing(r))
        return status;
    r = {0x6000, 0, 0, 0, offset_of(name), offset_of(canonical)};
    return int21(r);
}

// A 64-bit hash of the canonical name stands for the file: two names of one
// file give one canonical name. (A collision of two files would only refuse a
// conversion, never empty an input.)
std::uint64_t hash_of(const char* text)
{
    std::uint64_t hash = 0xCBF29CE484222325;  // FNV-1a
    for (; *text != '\0'; ++text)
        hash = (hash ^ static_cast<unsigned char>(*text)) * 0x100000001B3;
    return hash;
}

FileIdentity identity_of_canonical(const char* name)
{
    char canonical[PATH_BYTES];
    if (canonical_name(name, canonical) != 0 || canonical[0] == '\0' ||
        std::strchr(canonical, '/') != nullptr)
        return {};
    return {0, hash_of(canonical), true, true};
}

// IOCTL 4400h: the device information of a handle, or 0 where there is none.
constexpr std::uint16_t NULL_DEVICE = 0x04;
constexpr std::uint16_t CHARACTER_DEVICE = 0x80;

std::uint16_t device_information(FileHandle file)
{
    DosRegisters r = {0x4400, static_cast<std::uint16_t>(file), 0, 0, 0, 0};
    return int21(r) == 0 ? r.dx : 0;
}

// A device moves every byte as it is (raw mode): no end at Ctrl-Z, no line
// editing, no expanded TABs.
void make_raw(FileHandle file, std::uint16_t device)
{
    DosRegisters r = {0x4401, static_cast<std::uint16_t>(file), 0,
                      static_cast<std::uint16_t>((device & 0xFF) | 0x20), 0, 0};
    int21(r);
}

void remember(FileHandle file, const FileIdentity& identity, bool empty)
{
    if (known_count < MOST_KNOWN)
        known_handles[known_count++] = {file, identity, empty};
}

const KnownHandle* known(FileHandle file)
{
    for (std::size_t i = 0; i < known_count; ++i)
        if (known_handles[i].handle == file)
            return &known_handles[i];
    return nullptr;
}

// Keeps what is known of a file just opened by name; devices have no identity.
// The null device reads as an empty file, as DOS has it, though DOSBox's gives
// zeros without end.
FileHandle opened(FileHandle file, const char* name)
{
    if (file == NO_FILE)
        return NO_FILE;
    const std::uint16_t device = device_information(file);
    if ((device & CHARACTER_DEVICE) != 0) {
        make_raw(file, device);
        remember(file, {}, (device & NULL_DEVICE) != 0);
    } else {
        remember(file, identity_of_canonical(name), false);
    }
    return file;
}

// Opens the file for writing, or creates it; an existing one keeps its bytes.
FileHandle open_or_create(const char* name)
{
    DosRegisters r = {0x716C, WRITE_ONLY, NORMAL_FILE, 0x11, offset_of(name), 0};
    const int status = int21(r);
    if (!long_names_missing(r))
        return status == 0 ? r.ax : NO_FILE;
    r = {0x3D00 | WRITE_ONLY, 0, 0, offset_of(name), 0, 0};
    if (int21(r) == 0)
        return r.ax;
    if (r.ax != ERROR_FILE_NOT_FOUND)
        return NO_FILE;
    // Function 3Ch would empty a file that exists: only for one that does not.
    r = {0x3C00, 0, NORMAL_FILE, offset_of(name), 0, 0};
    return int21(r) == 0 ? r.ax : NO_FILE;
}

FileHandle open_name(const char* name, std::uint16_t access)
{
    const Opened target = dos_name(name);
    if (target.standard >= 0) {
        const FileHandle file = duplicate(static_cast<std::uint16_t>(target.standard));
        // A stream, never emptied, though it may be redirected into a file.
        if (file != NO_FILE)
            remember(file, {}, false);
        return file;
    }
    const FileHandle file =
        access == READ_ONLY ? dos_open(target.name, READ_ONLY) : open_or_create(target.name);
    return opened(file, target.name);
}

}  // namespace

FileHandle open_input(const char* name)
{
    return open_name(name, READ_ONLY);
}

FileHandle open_table(const char* name)
{
    return open_name(name, WRITE_ONLY);
}

FileIdentity identity_of(FileHandle file)
{
    const KnownHandle* handle = known(file);
    return handle != nullptr ? handle->identity : FileIdentity{};
}

// Known only for a file or a folder that exists, as elsewhere.
FileIdentity identity_of_name(const char* name)
{
    const Opened target = dos_name(name);
    if (target.standard >= 0)
        return {};
    DosRegisters r = {0x7143, 0, 0, offset_of(target.name), 0, 0};
    int status = int21(r);
    if (long_names_missing(r)) {
        r = {0x4300, 0, 0, offset_of(target.name), 0, 0};
        status = int21(r);
    }
    return status == 0 ? identity_of_canonical(target.name) : FileIdentity{};
}

// A write of no bytes sets the end of the file at the file pointer.
int cut_file(FileHandle file, std::int64_t size)
{
    if (seek_file(file, size) != 0)
        return -1;
    DosRegisters r = {0x4000, static_cast<std::uint16_t>(file), 0, 0, 0, 0};
    return int21(r);
}

// FAT files end below 4 GiB.
int seek_file(FileHandle file, std::int64_t offset)
{
    if (offset < 0 || offset > 0xFFFFFFFF)
        return -1;
    const auto at = static_cast<std::uint32_t>(offset);
    DosRegisters r = {0x4200, static_cast<std::uint16_t>(file), static_cast<std::uint16_t>(at >> 16),
                      static_cast<std::uint16_t>(at), 0, 0};
    return int21(r);
}

std::int64_t read_some(FileHandle file, void* data, std::size_t size)
{
    const KnownHandle* handle = known(file);
    if (handle != nullptr && handle->empty)
        return 0;
    return dos_read(static_cast<std::uint16_t>(file), data,
                    static_cast<std::uint16_t>(size < LARGEST_CALL ? size : LARGEST_CALL));
}

namespace {

// One span a call: DOS writes from one buffer. A full disk takes part of a
// write and then nothing.
std::int64_t gather_call(FileHandle file, const Span* spans, std::size_t /*count*/)
{
    const std::size_t size = spans[0].size < LARGEST_CALL ? spans[0].size : LARGEST_CALL;
    return dos_write(static_cast<std::uint16_t>(file), spans[0].data,
                     static_cast<std::uint16_t>(size));
}

}  // namespace

std::size_t write_spans(FileHandle file, const Span* spans, std::size_t count)
{
    return write_gathered(file, spans, count, gather_call);
}

// FAT has no reserved blocks.
int reserve_blocks(FileHandle /*file*/, std::int64_t /*offset*/, std::int64_t /*size*/)
{
    return -1;
}

int close_file(FileHandle file)
{
    for (std::size_t i = 0; i < known_count; ++i) {
        if (known_handles[i].handle == file) {
            known_handles[i] = known_handles[--known_count];
            break;
        }
    }
    return dos_close(static_cast<std::uint16_t>(file));
}
