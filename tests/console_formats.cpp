// Formats of console_print, case by case (console_formats_test.cmake compiles
// each with -DCASE=n): case 0 must compile, every other one must not, refused
// by the check of the format.

#include "platform/console.h"

void print_the_case()
{
#if CASE == 0
    char name[] = "a.zeb";
    console_print("Otevren soubor %s\n", name);
    console_print("%s %lld\n", "text", 1LL);
    console_print("Chyba: navesti nema argument\n");
#elif CASE == 1
    console_print("%d\n", 1);  // another conversion
#elif CASE == 2
    console_print("%lld\n", 1);  // an int for a long long
#elif CASE == 3
    console_print("%li\n", 1L);  // the conversion of the original's texts
#elif CASE == 4
    console_print("%s\n", 1LL);  // a number for a text
#elif CASE == 5
    console_print("%lld\n", "text");  // a text for a number
#elif CASE == 6
    console_print("%s and %s\n", "one");  // too few arguments
#elif CASE == 7
    console_print("%s\n", "one", "two");  // too many
#elif CASE == 8
    console_print("100%\n");  // a lone percent sign
#elif CASE == 9
    console_print("100%%\n");
#endif
}
