#include <iostream>

#include "cli/check_command.h"
#include "cli/cli_commands.h"
#include "cli/find_command.h"
#include "cli/generate_command.h"
#include "cli/header_text_commands.h"
#include "cli/resave_command.h"
#include "cli/scan_command.h"
#include "cli/show_command.h"

namespace velmora::cli {

// Each subcommand adds one row here; its body lives in its own file.
std::span<const Subcommand> subcommands() {
    static const Subcommand table[] = {
        {"help", "velmora-syscfg help", [](std::span<const std::string_view>) { return print_usage(); }},
        {"show", show_usage, run_show},
        {"scan", scan_usage, run_scan},
        {"find", find_usage, run_find},
        {"check", check_usage, run_check},
        {"read-header", read_header_usage, run_read_header},
        {"render-header", render_header_usage, run_render_header},
        {"generate", generate_usage, run_generate},
        {"resave", resave_usage, run_resave},
    };
    return table;
}

int print_usage() {
    std::cerr << "usage:\n";
    for (const auto& subcommand : subcommands()) std::cerr << "  " << subcommand.usage << '\n';
    return exit_usage;
}

}  // namespace velmora::cli
