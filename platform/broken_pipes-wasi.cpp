#include "platform/broken_pipes.h"

// WASI has no signals: a write to a pipe whose reader has gone fails by itself.
void keep_running_on_broken_pipes() {}
