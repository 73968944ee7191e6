#pragma once

// How many processors a conversion may spread its work over. The systems with
// threads each have a source file (processors-posix.cpp,
// processors-win32.cpp), and the build picks one.

// How many processors this process may run on.
unsigned usable_processors();
