#include "conversion/convert_file.h"

#include "conversion/pipeline.h"
#include "conversion/platform/files.h"
#include "conversion/table_writer.h"

#include <cinttypes>
#include <cstdio>

void convert_file(const char* fic, const char* foc, std::int32_t sl, DataType typl)
{
    convert_file(fic, foc, sl, typl, production_shape());
}

void convert_file(const char* fic, const char* foc, std::int32_t sl, DataType typl,
                  const Shape& shape)
{
    FileHandle in = open_input(fic);
    if (in == NO_FILE) {
        std::printf("Chyba: nelze otevrit soubor %s\n", fic);
        return;
    }
    std::printf("Otevren soubor %s\n", fic);

    TableFile table;
    if (create_table(table, foc, in) != 0) {
        std::printf("Chyba: nelze vytvorit soubor %s\n", foc);
        close_file(in);
        return;
    }
    std::printf("Vytvoren soubor %s\n", foc);
    // The table may be the console too: let the messages come first.
    std::fflush(stdout);

    if (convert_values(in, table, sl, typl, shape) != 0)
        std::printf("Chyba: nelze cist ze souboru %s\n", fic);
    if (table.failed)
        std::printf("Chyba: nelze zapsat do souboru %s\n", foc);
    // A file system may report a lost write only when the file is closed.
    if (close_table(table) != 0 && !table.failed)
        std::printf("Chyba: nelze zapsat do souboru %s\n", foc);
    std::printf("Zapsano %" PRId64 " cisel do %" PRId64 " radku\n", table.items,
                table.items / sl);
    close_file(in);
}
