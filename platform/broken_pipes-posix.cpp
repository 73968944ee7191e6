#include "platform/broken_pipes.h"

#include <csignal>

void keep_running_on_broken_pipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}
