#pragma once

// Runs part of a test, or a whole program, in a child process: with a time
// and a memory limit, so that a hang or a runaway allocation ends the child
// and not the test run, and where asked as a user who is not root, so that a
// permission test tests something when the suite runs as root.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velmora::testing {

struct ChildLimits {
    unsigned seconds = 60;
    std::uint64_t address_space = std::uint64_t{1} << 30;
    std::uint64_t file_size = RLIM_INFINITY;  // the largest file the child may write (ulimit -f)
};

// How a child ended and what it printed (standard output and error together).
struct ChildOutcome {
    bool exited = false;
    int status = -1;  // the exit status when it exited
    int signal = 0;   // the signal that ended it otherwise: SIGALRM is the time limit, SIGABRT an abort
    std::string output;

    // "exit 1", "signal 14 (time limit)", ... with the output, for failure messages.
    std::string describe() const {
        std::string text = exited ? "exit " + std::to_string(status) : "signal " + std::to_string(signal);
        if (!exited && signal == SIGALRM) text += " (time limit)";
        return text + "; output:\n" + output;
    }
};

// Switches this process to the user "nobody" when it runs as root; as any
// other user it already lacks root's exemption from file permissions.
inline bool drop_root() {
    if (::geteuid() != 0) return true;
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

// The uid and gid the unprivileged child runs as, for files it must own.
inline std::pair<uid_t, gid_t> unprivileged_ids() {
    if (::geteuid() != 0) return {::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? std::pair{nobody->pw_uid, nobody->pw_gid} : std::pair<uid_t, gid_t>{65534, 65534};
}

namespace detail {

inline ChildOutcome run_child(const std::function<void()>& child_body) {
    ChildOutcome outcome;
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return outcome;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return outcome;
    if (pid == 0) {
        ::close(pipe_ends[0]);
        ::dup2(pipe_ends[1], STDOUT_FILENO);
        ::dup2(pipe_ends[1], STDERR_FILENO);
        ::close(pipe_ends[1]);
        child_body();
        std::_Exit(127);
    }
    ::close(pipe_ends[1]);
    char buffer[4096];
    for (ssize_t count; (count = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
        if (count < 0) {
            if (errno == EINTR) continue;
            break;
        }
        outcome.output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return outcome;
}

inline void apply_limits(const ChildLimits& limits) {
    const rlimit memory{limits.address_space, limits.address_space};
    ::setrlimit(RLIMIT_AS, &memory);
    const rlimit file_size{limits.file_size, limits.file_size};
    ::setrlimit(RLIMIT_FSIZE, &file_size);
    ::alarm(limits.seconds);  // survives exec; SIGALRM ends the child
}

}  // namespace detail

// Runs `body` in a forked child under `limits`; its result is the child's
// exit status. With `unprivileged` the child first drops root (and exits 126
// if it cannot).
inline ChildOutcome run_in_child(const std::function<int()>& body, const ChildLimits& limits = {},
                                 bool unprivileged = false) {
    return detail::run_child([&] {
        detail::apply_limits(limits);
        if (unprivileged && !drop_root()) std::_Exit(126);
        const int status = body();
        std::fflush(nullptr);
        std::_Exit(status);
    });
}

// Runs `program` with `arguments` in `directory` under `limits`, its standard
// input empty. The child makes system calls only until the program runs, so
// this is safe from a process with threads (a Qt test).
inline ChildOutcome run_program(const std::string& program, const std::vector<std::string>& arguments,
                                const std::filesystem::path& directory, const ChildLimits& limits = {}) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return detail::run_child([&] {
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
        if (::chdir(directory.c_str()) != 0) std::_Exit(125);
        detail::apply_limits(limits);
        ::execv(program.c_str(), argv.data());
        std::_Exit(127);
    });
}

}  // namespace velmora::testing
