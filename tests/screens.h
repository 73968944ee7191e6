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
