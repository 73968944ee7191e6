#include "platform/broken_pipes.h"

// Windows has no SIGPIPE: a write to a pipe whose reader has gone just fails.
void keep_running_on_broken_pipes() {}
