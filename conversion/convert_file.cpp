#include "conversion/convert_file.h"

#include "conversion/pipeline.h"
#include "conversion/platform/console.h"
#include "conversion/platform/files.h"

namespace {

// Opens the table without emptying it first, so that a second name of the input
// can be recognised before anything is lost. Returns NO_FILE on failure.
FileHandle create_table(const char* foc, const FileIdentity& input, bool& regular)
{
    FileHandle file = open_table(foc);
    if (file == NO_FILE)
        return NO_FILE;
    FileIdentity table = identity_of(file);
    if (same_file(table, input) || (table.regular && cut_file(file, 0) != 0)) {
        close_file(file);
        return NO_FILE;
    }
    regular = table.regular;
    return file;
}

}  // namespace

void convert_file(const char* fic, const char* foc, std::int32_t sl, DataType typl)
{
    convert_file(fic, foc, sl, typl, production_blocks());
}

void convert_file(const char* fic, const char* foc, std::int32_t sl, DataType typl,
                  const Blocks& blocks)
{
    FileHandle in = open_input(fic);
    if (in == NO_FILE) {
        console_print("Chyba: nelze otevrit soubor %s\n", fic);
        return;
    }
    console_print("Otevren soubor %s\n", fic);

    bool regular = false;
    FileHandle out = create_table(foc, identity_of(in), regular);
    if (out == NO_FILE) {
        console_print("Chyba: nelze vytvorit soubor %s\n", foc);
        close_file(in);
        return;
    }
    console_print("Vytvoren soubor %s\n", foc);
    // The table may be the console too: let the messages come first.
    console_flush();

    Table table = {out, regular, 0, 0, 0, false};
    if (convert_blocks(in, table, sl, typl, blocks) != 0)
        console_print("Chyba: nelze cist ze souboru %s\n", fic);
    if (table.failed)
        console_print("Chyba: nelze zapsat do souboru %s\n", foc);
    give_back_reserve(table);
    // A file system may report a lost write only when the file is closed.
    if (close_file(out) != 0 && !table.failed)
        console_print("Chyba: nelze zapsat do souboru %s\n", foc);
    console_print("Zapsano %lld cisel do %lld radku\n", static_cast<long long>(table.items),
                  static_cast<long long>(table.items / sl));
    close_file(in);
}
