#include "platform/broken_pipes.h"

// DOS has no pipes that break: a redirection is a file.
void keep_running_on_broken_pipes() {}
