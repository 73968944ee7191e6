#include "platform/code_page.h"

#include <windows.h>

unsigned text_code_page()
{
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetOEMCP();
}
