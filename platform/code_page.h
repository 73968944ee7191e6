#pragma once

// The code page of the texts that the Windows sources exchange as bytes with
// files and pipes: the console's messages when they are redirected, and the
// response files of the start-up words that are no UTF-8 (code_page-win32.cpp).

// The console's output code page, the one in which "type" and the batch files
// in that window read and write text; without a console, the OEM code page
// that a new console starts with.
unsigned text_code_page();
