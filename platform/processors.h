#pragma once

// How many processors a conversion may spread its work over, one source file a
// system: processors-posix.cpp and processors-win32.cpp; the build picks one.

// How many processors this process may run on.
unsigned usable_processors();
