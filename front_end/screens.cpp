#include "conversion/data_type.h"
#include "front_end/front_end.h"

#include "platform/console.h"

namespace {

void show_banner()
{
    console_print("Program QUIRVEN, prevod souboru formatu ZEB na tabulku TXT\n"
                  "\n"
                  "    Verze: 3.0 (20050805 89088B)\n"
                  "    Program se poskytuje bez zaruky, pouziti na vlastni nebezpeci.\n"
                  "\n");
}

void show_parameters(const Settings& settings)
{
    // The arguments must keep the order of the conversions in the text: two strings, then two
    // numbers, cast because %lld expects a long long.
    console_print("Parametry:\n"
                  "nazev   vyznam                           aktualni hodnota\n"
                  "------------------------------------------------------------------------\n"
                  "fic     jmeno vstupniho souboru          %s\n"
                  "foc     jmeno vystupniho souboru         %s\n"
                  "sl      pocet sloupcu                    %lld\n"
                  "typl    typ dat (0-double, 1-long)       %lld\n"
                  "\n",
                  settings.fic, settings.foc, static_cast<long long>(settings.sl),
                  static_cast<long long>(settings.typl));
}

}  // namespace

void show_info(InfoBlock block, InfoTrailer trailer, const Settings& settings)
{
    if (block == Banner)
        show_banner();
    else if (block == Parameters)
        show_parameters(settings);

    if (trailer == Usage) {
        console_print("  Pouziti: quirven -[parametr1] [argument1] -[parametr2] [argument2] ...\n"
                      "\n");
    } else if (trailer == Example) {
        // The byte counts come from value_size, in the order Double, Long that the sentence names
        // them.
        console_print("  Priklad: quirven -fic a.zeb -sl 3\n"
                      "\n"
                      "Poznamky:\n"
                      "Vstupni soubor je retezec binarnich reprezentaci cisel typu double float "
                      "(%lld bytu) nebo long int (%lld bytu) razenych XYXY...\n",
                      static_cast<long long>(value_size(Double)),
                      static_cast<long long>(value_size(Long)));
    }
}
