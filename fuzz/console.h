#pragma once

// Standard output of the code under test, captured into memory for one input.

#include <string>

// Points standard output at an in-memory file, once per process.
void start_console_capture();

// Everything printed since the last call (or since the start), through stdio.
std::string take_console_output();

// Stops the run and keeps the input as a finding.
[[noreturn]] void fail(const char* what, const std::string& detail);
