#include "conversion/convert_file.h"

#include "conversion/convert_values.h"
#include "conversion/table_writer.h"
#include "platform/console.h"
#include "platform/files.h"

void convert_file(const char* fic, const char* foc, std::int32_t sl, DataType typl)
{
    convert_file(fic, foc, sl, typl, production_shape());
}

void convert_file(const char* fic, const char* foc, std::int32_t sl, DataType typl,
                  const Shape& shape)
{
    FileHandle in = open_input(fic);
    if (in == NO_FILE) {
        console_print("Chyba: nelze otevrit soubor %s\n", fic);
        return;
    }
    console_print("Otevren soubor %s\n", fic);

    TableFile table;
    if (create_table(table, foc, in) != 0) {
        console_print("Chyba: nelze vytvorit soubor %s\n", foc);
        close_file(in);
        return;
    }
    console_print("Vytvoren soubor %s\n", foc);
    // The table may be the console too: let the messages come first.
    console_flush();

    table.progress = start_progress(in, table.file, typl);
    const int status = convert_values(in, table, sl, typl, shape);
    end_progress(table.progress);
    if (status != 0)
        console_print("Chyba: nelze cist ze souboru %s\n", fic);
    if (table.failed)
        console_print("Chyba: nelze zapsat do souboru %s\n", foc);
    // A file system may report a lost write only when the file is closed.
    if (close_table(table) != 0 && !table.failed)
        console_print("Chyba: nelze zapsat do souboru %s\n", foc);
    console_print("Zapsano %lld cisel do %lld radku\n", static_cast<long long>(table.items),
                  static_cast<long long>(table.items / sl));
    close_file(in);
}
