// velmora-syscfg: the jobs of Velmora Manager for scripts and CI, printing JSON
// on standard output.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/nearest_name.h"
#include "common/platform.h"
#include "common/result.h"

namespace {

int run_subcommand(int argc, char** argv) {
    using namespace velmora::cli;
    if (argc < 2) return print_usage();
    const std::string_view name = argv[1];
    const std::vector<std::string_view> arguments(argv + 2, argv + argc);
    const bool alone = arguments.empty();
    if (alone && (name == "--help" || name == "-h")) {
        std::cout << full_help_text();
        return exit_ok;
    }
    if (alone && (name == "--version" || name == "-V")) {
        std::cout << version_text() << '\n';
        return exit_ok;
    }
    if (name.starts_with('-')) {
        static constexpr std::string_view options[] = {"--help", "-h", "--version", "-V"};
        std::cerr << "velmora-syscfg: " << unknown_name_message("option", name, options) << '\n';
        return print_usage();
    }
    const Subcommand* subcommand = find_subcommand(name);
    if (!subcommand) {
        std::cerr << "velmora-syscfg: " << unknown_subcommand_message(name) << '\n';
        return print_usage();
    }
    if (arguments.size() == 1 && (arguments.front() == "--help" || arguments.front() == "-h")) {
        std::cout << subcommand_help_text(*subcommand);
        return exit_ok;
    }
    return subcommand->run(arguments);
}

// Whether everything printed reached standard output. A write that failed
// (a full disk, a closed descriptor) fails the command whatever it did.
bool standard_output_written() {
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    const int err = errno;
    if (flushed && !std::ferror(stdout) && std::cout) return true;
    std::cerr << "velmora-syscfg: cannot write to standard output";
    if (err != 0) std::cerr << ": " << std::generic_category().message(err);
    std::cerr << '\n';
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::prepare_allocator();
    velmora::ignore_file_size_signal();
    int status = velmora::cli::exit_failure;
    // Nothing a file does may abort the program: what escapes a subcommand
    // (in practice a failed allocation) is reported like any failure.
    try {
        status = run_subcommand(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "velmora-syscfg: " << velmora::failure_of(error).description << '\n';
        status = velmora::cli::exit_failure;
    }
    if (!standard_output_written()) return velmora::cli::exit_failure;
    return status;
}
