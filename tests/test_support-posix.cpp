#include "tests/posix_support.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quirven-test-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, so it needs the string's own buffer.
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    root = pattern;
}

bool file_exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::string null_device()
{
    return "/dev/null";
}

std::filesystem::path system_path(const std::string& name)
{
    return name;
}

std::string console_text(const std::string& text)
{
    return text;
}

std::string captured_text(const std::string& text)
{
    return text;
}

std::string read_all(int fd)
{
    std::string text;
    char chunk[4096];
    ssize_t n;
    // Ends at 0, when every write end of a pipe is closed, and also at -1, a failed read; what
    // came before is returned either way.
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

namespace {

// The words that run a program of the target: QUIRVEN_EMULATOR (the emulator's
// words, separated by spaces, empty on the target itself), then the program.
std::vector<std::string> program_words()
{
    std::vector<std::string> words;
    std::istringstream emulator(QUIRVEN_EMULATOR);
    for (std::string word; emulator >> word;)
        words.push_back(word);
    words.emplace_back(QUIRVEN_BINARY);
    return words;
}

}  // namespace

// Changes the calling process itself, so start_quirven calls it between fork and exec; the limits
// outlast the exec. A negative size sets no limit, and false means that a step failed.
bool put_under(const Limits& limits)
{
    if (limits.file_size >= 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // writes past the limit then fail with EFBIG
        const rlimit size = {static_cast<rlim_t>(limits.file_size), static_cast<rlim_t>(limits.file_size)};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0)
            return false;
    }
    // RLIMIT_NPROC does not hold for root: as nobody, one process is all.
    const rlimit one = {1, 1};
    // The user id goes last: once it is no longer root, the process may not change its groups.
    if (limits.one_process &&
        (setrlimit(RLIMIT_NPROC, &one) != 0 ||
         (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))))
        return false;
    const rlimit space = {static_cast<rlim_t>(limits.address_space), static_cast<rlim_t>(limits.address_space)};
    if (limits.address_space >= 0 && setrlimit(RLIMIT_AS, &space) != 0)
        return false;
    cpu_set_t processors;
    if (limits.one_processor) {
        if (sched_getaffinity(0, sizeof processors, &processors) != 0)
            return false;
        // Keeps the lowest processor already allowed: from a set of 2 and 3 it keeps 2.
        int first = 0;
        while (first < CPU_SETSIZE && !CPU_ISSET(first, &processors))
            ++first;
        CPU_ZERO(&processors);
        CPU_SET(first, &processors);
        if (sched_setaffinity(0, sizeof processors, &processors) != 0)
            return false;
    }
    return true;
}

namespace {

// A session of its own for this process, whose controlling terminal is
// terminal: in its foreground, or with a child in a process group of its own
// in the background, which goes on while this one waits for it and exits
// with its status. false where that cannot be had.
bool in_session(int terminal, bool background)
{
    if (setsid() < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0)
        return false;
    if (!background)
        return true;
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        _exit(child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)
                  ? WEXITSTATUS(status)
                  : 127);
    }
    return setpgid(0, 0) == 0;
}

// Starts quirven as start_quirven does; with a terminal, in a session of its
// own of which that is the controlling terminal.
pid_t start(const std::vector<std::string>& args, const std::string& dir, int out, int err,
            const Limits& limits, int terminal, bool background)
{
    // Built before the fork: the child only execs.
    std::vector<std::string> words = program_words();
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        dup2(err, 2);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        signal(SIGPIPE, SIG_DFL);  // as a shell starts it, whatever this process set
        if (terminal >= 0 && !in_session(terminal, background))
            _exit(127);
        if (put_under(limits) && chdir(dir.c_str()) == 0)
            execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

}  // namespace

pid_t start_quirven(const std::vector<std::string>& args, const std::string& dir, int out, int err,
                    const Limits& limits)
{
    return start(args, dir, out, err, limits, -1, false);
}

pid_t start_quirven_on_terminal(const std::vector<std::string>& args, const std::string& dir, int out,
                                int terminal, bool background)
{
    return start(args, dir, out, terminal, {}, terminal, background);
}

int wait_for_exit(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunResult run_quirven(const std::vector<std::string>& args, const std::string& dir,
                      const Limits& limits)
{
    int out_pipe[2];
    int err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        std::abort();
    pid_t pid = start_quirven(args, dir, out_pipe[1], err_pipe[1], limits);
    // While this process held a write end, read_all would never see the end of the pipe.
    close(out_pipe[1]);
    close(err_pipe[1]);
    RunResult result;
    // Both pipes are read at once: a program blocked on a full error pipe would never finish its
    // output, and the reads would wait on each other.
    std::thread err_reader([&] { result.err = read_all(err_pipe[0]); });
    result.out = read_all(out_pipe[0]);
    err_reader.join();
    close(out_pipe[0]);
    close(err_pipe[0]);
    result.status = wait_for_exit(pid);
    return result;
}

RunResult run_quirven(const std::vector<std::string>& args, const std::string& dir)
{
    return run_quirven(args, dir, Limits{});
}
