#pragma once

// The screens the program prints, as the tests expect them, written with LF line
// ends, and a check of a whole run of the program against one.

#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline const std::string banner =
    "Program QUIRVEN, prevod souboru formatu ZEB na tabulku TXT\n"
    "\n"
    "    Verze: 3.0 (20050805 89088B)\n"
    "    Program se poskytuje bez zaruky, pouziti na vlastni nebezpeci.\n"
    "\n";
inline const std::string usage =
    "  Pouziti: quirven -[parametr1] [argument1] -[parametr2] [argument2] ...\n"
    "\n";
inline const std::string example =
    "  Priklad: quirven -fic a.zeb -sl 3\n"
    "\n"
    "Poznamky:\n"
    "Vstupni soubor je retezec binarnich reprezentaci cisel typu double float (8 bytu) nebo "
    "long int (4 bytu) razenych XYXY...\n";
inline const std::string refused = "Chyba: spatne argumenty\n\n";

inline std::string parameters(const std::string& fic, const std::string& foc,
                              const std::string& sl, const std::string& typl)
{
    return "Parametry:\n"
           "nazev   vyznam                           aktualni hodnota\n" +
           std::string(72, '-') + "\n" +
           "fic     jmeno vstupniho souboru          " + fic + "\n" +
           "foc     jmeno vystupniho souboru         " + foc + "\n" +
           "sl      pocet sloupcu                    " + sl + "\n" +
           "typl    typ dat (0-double, 1-long)       " + typl + "\n\n";
}

inline std::string help(const std::string& fic = "in.zeb", const std::string& foc = "out.txt",
                        const std::string& sl = "2", const std::string& typl = "0")
{
    return banner + usage + parameters(fic, foc, sl, typl) + example;
}

inline std::string summary(long long values, long long rows)
{
    return "Zapsano " + std::to_string(values) + " cisel do " + std::to_string(rows) + " radku\n";
}

// The whole console of a run that converts fic into foc: values values in rows
// of sl.
inline std::string converted(const std::string& fic, const std::string& foc, const std::string& sl,
                             const std::string& typl, long long values)
{
    return banner + parameters(fic, foc, sl, typl) + "Otevren soubor " + fic +
           "\nVytvoren soubor " + foc + "\n" + summary(values, values / std::stoll(sl));
}

// The whole console of a run whose input fic, with the other settings left as
// they are, cannot be opened.
inline std::string not_opened(const std::string& fic)
{
    return banner + parameters(fic, "out.txt", "2", "0") + "Chyba: nelze otevrit soubor " + fic +
           "\n";
}

// What refuses a name of more than 127 characters.
inline std::string name_too_long(const std::string& name)
{
    return "Chyba: jmeno souboru je delsi nez 127 znaku >" + name + "<\n";
}

// A command line and the whole console output it gives.
struct Course {
    std::vector<std::string> words;
    std::string console;
};

// Runs the course in folder dir: exactly its console text (with this system's
// line ends), nothing on standard error, exit status 0.
inline void expect_course(const Course& c, const std::string& dir)
{
    std::string shown;
    for (const std::string& w : c.words)
        shown += " " + w;
    RunResult run = run_quirven(c.words, dir);
    EXPECT_EQ(run.out, console_text(c.console)) << "quirven" << shown;
    EXPECT_EQ(run.err, "") << "quirven" << shown;
    EXPECT_EQ(run.status, 0) << "quirven" << shown;
}
