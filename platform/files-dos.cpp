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
//
// That identity is DOS's canonical name (TRUENAME), which tells every spelling
// of a file on one drive letter, but not one folder under two letters (SUBST,
// a folder that DOSBox mounts twice, a network share). So an existing table
// whose size, date, time and first and last blocks are those of an open input
// is taken for that input: a true copy of the input is refused too, which
// loses nothing, and the input itself never passes.

namespace {

constexpr std::uint16_t NORMAL_FILE = 0;  // not read-only, hidden or system

// The most bytes one read or write moves.
constexpr std::size_t LARGEST_CALL = 0xFFFF;

struct KnownHandle {
    FileHandle handle;
    FileIdentity identity;
    bool empty;       // the null device, which reads nothing
    bool input_file;  // an input on a disk, opened by its name or redirected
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
constexpr std::uint16_t CONSOLE_OUTPUT = 0x02;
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

KnownHandle* remember(const KnownHandle& handle)
{
    if (known_count == MOST_KNOWN)
        return nullptr;
    known_handles[known_count] = handle;
    return &known_handles[known_count++];
}

const KnownHandle* known(FileHandle file)
{
    for (std::size_t i = 0; i < known_count; ++i)
        if (known_handles[i].handle == file)
            return &known_handles[i];
    return nullptr;
}

// Moves the file pointer by 0 from where how says (1, where it is; 2, the end)
// and gives its new place, or -1.
std::int64_t pointer_moved(FileHandle file, std::uint8_t how)
{
    DosRegisters r = {static_cast<std::uint16_t>(0x4200 | how), static_cast<std::uint16_t>(file),
                      0, 0, 0, 0};
    if (int21(r) != 0)
        return -1;
    return (std::int64_t{r.dx} << 16) | r.ax;
}

// What tells two files apart without reading them: the size and the date and
// time of the last change.
struct Stamp {
    std::int64_t size;
    std::uint16_t date;
    std::uint16_t time;
};

// The end of an open file, found by moving its pointer there and back; -1
// where that fails.
std::int64_t end_of(FileHandle file)
{
    const std::int64_t at = pointer_moved(file, 1);
    const std::int64_t end = at < 0 ? -1 : pointer_moved(file, 2);
    return end >= 0 && seek_file(file, at) == 0 ? end : -1;
}

// The stamp of an open file, whose pointer stays where it was; 0, or -1.
int stamp_of(FileHandle file, Stamp& stamp)
{
    DosRegisters r = {0x5700, static_cast<std::uint16_t>(file), 0, 0, 0, 0};
    if (int21(r) != 0)
        return -1;
    stamp = {end_of(file), r.dx, r.cx};
    return stamp.size >= 0 ? 0 : -1;
}

// A block as a disk holds it, the first and the last of a file compared.
constexpr std::size_t BLOCK_BYTES = 512;

// Whether the blocks at offset of two files can be read and hold other bytes.
bool blocks_differ(FileHandle a, FileHandle b, std::int64_t offset)
{
    char block_a[BLOCK_BYTES];
    char block_b[BLOCK_BYTES];
    if (seek_file(a, offset) != 0 || seek_file(b, offset) != 0)
        return false;
    const std::int32_t count_a = dos_read(static_cast<std::uint16_t>(a), block_a, BLOCK_BYTES);
    const std::int32_t count_b = dos_read(static_cast<std::uint16_t>(b), block_b, BLOCK_BYTES);
    if (count_a < 0 || count_b < 0)
        return false;
    return count_a != count_b ||
           std::memcmp(block_a, block_b, static_cast<std::size_t>(count_a)) != 0;
}

// Whether the existing table, open for writing under name, cannot be told from
// the open input: the same stamp, and the same first and last blocks, read
// through a handle of its own. What cannot be looked at counts as alike; the
// input's pointer is put back where it was.
bool alike(FileHandle input, FileHandle table, const char* name)
{
    Stamp in = {};
    Stamp out = {};
    if (stamp_of(input, in) != 0 || stamp_of(table, out) != 0)
        return true;
    if (in.size != out.size || in.date != out.date || in.time != out.time)
        return false;
    const std::int64_t at = pointer_moved(input, 1);
    const std::int32_t reader = dos_open(name, READ_ONLY);
    if (at < 0 || reader < 0)
        return true;
    const std::int64_t last = in.size > std::int64_t{BLOCK_BYTES} ? in.size - BLOCK_BYTES : 0;
    const bool differ = blocks_differ(input, reader, 0) || blocks_differ(input, reader, last);
    dos_close(static_cast<std::uint16_t>(reader));
    return seek_file(input, at) != 0 || !differ;
}

// An existing table alike an open input gets the input's identity, which
// create_table refuses.
void take_for_an_input(KnownHandle& table, const char* name)
{
    for (std::size_t i = 0; i < known_count; ++i) {
        KnownHandle& input = known_handles[i];
        if (input.input_file && alike(input.handle, table.handle, name)) {
            input.identity.known = true;
            table.identity = {input.identity.volume, input.identity.file, true, true};
            return;
        }
    }
}

// Opens the file for writing, or creates it; an existing one keeps its bytes,
// and existed tells which.
FileHandle open_or_create(const char* name, bool& existed)
{
    constexpr std::uint16_t OPENED = 1;  // the action 716Ch took
    DosRegisters r = {0x716C, WRITE_ONLY, NORMAL_FILE, 0x11, offset_of(name), 0};
    const int status = int21(r);
    if (!long_names_missing(r)) {
        existed = r.cx == OPENED;
        return status == 0 ? r.ax : NO_FILE;
    }
    r = {0x3D00 | WRITE_ONLY, 0, 0, offset_of(name), 0, 0};
    existed = int21(r) == 0;
    if (existed)
        return r.ax;
    if (r.ax != ERROR_FILE_NOT_FOUND)
        return NO_FILE;
    // Function 3Ch would empty a file that exists: only for one that does not.
    r = {0x3C00, 0, NORMAL_FILE, offset_of(name), 0, 0};
    return int21(r) == 0 ? r.ax : NO_FILE;
}

// A standard handle, duplicated: a stream, never emptied, though it may be
// redirected from or into a file, which is then an input file like another.
FileHandle open_standard(std::uint16_t standard, std::uint16_t access)
{
    const FileHandle file = duplicate(standard);
    if (file != NO_FILE) {
        const bool on_disk = (device_information(file) & CHARACTER_DEVICE) == 0;
        remember({file, {}, false, access == READ_ONLY && on_disk});
    }
    return file;
}

}  // namespace

// A device is read only when it is the null device, which reads as an empty
// file, as DOS has it, though DOSBox's gives zeros without end: any other (PRN,
// AUX, COM1, CON, ...) would give bytes without end, or wait for a key.
FileHandle open_input(const char* name)
{
    const Opened target = dos_name(name);
    if (target.standard >= 0)
        return open_standard(static_cast<std::uint16_t>(target.standard), READ_ONLY);
    const std::int32_t file = dos_open(target.name, READ_ONLY);
    if (file < 0)
        return NO_FILE;
    const std::uint16_t device = device_information(file);
    if ((device & CHARACTER_DEVICE) == 0) {
        remember({file, identity_of_canonical(target.name), false, true});
    } else if ((device & NULL_DEVICE) != 0) {
        remember({file, {}, true, false});
    } else {
        dos_close(static_cast<std::uint16_t>(file));
        return NO_FILE;
    }
    return file;
}

// A device (CON, PRN, NUL, ...) takes the table as it is.
FileHandle open_table(const char* name)
{
    const Opened target = dos_name(name);
    if (target.standard >= 0)
        return open_standard(static_cast<std::uint16_t>(target.standard), WRITE_ONLY);
    bool existed = false;
    const FileHandle file = open_or_create(target.name, existed);
    if (file == NO_FILE)
        return NO_FILE;
    const std::uint16_t device = device_information(file);
    if ((device & CHARACTER_DEVICE) != 0) {
        make_raw(file, device);
        remember({file, {}, false, false});
    } else if (KnownHandle* table =
                   remember({file, identity_of_canonical(target.name), false, false})) {
        if (existed)
            take_for_an_input(*table, target.name);
    }
    return file;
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

bool is_terminal(FileHandle file)
{
    constexpr std::uint16_t CONSOLE = CHARACTER_DEVICE | CONSOLE_OUTPUT;
    return (device_information(file) & CONSOLE) == CONSOLE;
}

std::int64_t file_size(FileHandle file)
{
    return (device_information(file) & CHARACTER_DEVICE) != 0 ? -1 : end_of(file);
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
