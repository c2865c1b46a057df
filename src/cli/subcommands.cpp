#include <iostream>

#include "cli/cli_commands.h"
#include "cli/scan_command.h"
#include "cli/show_command.h"

namespace velmora::cli {

// Each subcommand adds one row here; its body lives in its own file.
std::span<const Subcommand> subcommands() {
    static const Subcommand table[] = {
        {"help", "velmora-syscfg help", [](std::span<const std::string_view>) { return print_usage(); }},
        {"show", show_usage, run_show},
        {"scan", scan_usage, run_scan},
    };
    return table;
}

int print_usage() {
    std::cerr << "usage:\n";
    for (const auto& subcommand : subcommands()) std::cerr << "  " << subcommand.usage << '\n';
    return exit_usage;
}

}  // namespace velmora::cli
