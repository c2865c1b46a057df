#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmora::testing {

struct ProgramRun {
    std::string output;
    int status = -1;
};

// `text` in single quotes for the shell.
inline std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A path in single quotes for the shell.
inline std::string quoted(const std::filesystem::path& path) { return shell_quoted(path.string()); }

// The whole file at `path`, byte for byte; empty when it cannot be read.
inline std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs velmora-syscfg with `arguments` (already quoted for the shell) and
// collects its standard output and exit status.
inline ProgramRun run_syscfg(const std::string& arguments, const std::string& redirect = "2>/dev/null") {
    const std::string command = shell_quoted(VELMORA_SYSCFG_PROGRAM) + " " + arguments + " " + redirect;
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, count);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace velmora::testing
