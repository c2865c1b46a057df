// velmora-syscfg: the jobs of Velmora Manager for scripts and CI, printing JSON
// on standard output.
#include <string_view>
#include <vector>

#include "cli/cli_commands.h"

int main(int argc, char** argv) {
    using namespace velmora::cli;
    if (argc < 2) return print_usage();
    const std::string_view name = argv[1];
    const std::vector<std::string_view> arguments(argv + 2, argv + argc);
    for (const auto& subcommand : subcommands())
        if (subcommand.name == name) return subcommand.run(arguments);
    return print_usage();
}
