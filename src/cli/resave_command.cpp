#include "cli/resave_command.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "cli/header_output.h"
#include "header/header_mode.h"
#include "scan/syscfg_search.h"

namespace velmora::cli {

int run_resave(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(arguments, {"--scan-dir", form_option, "-o"});
    if (!parsed) return usage_failure(resave_usage, parsed.error());
    if (parsed->operands.size() != 1) return usage_failure(resave_usage);
    const auto form = header_form_option(*parsed);
    if (!form) return usage_failure(resave_usage, form.error());
    std::filesystem::path scan_directory;
    if (const auto scan_dir = parsed->option("--scan-dir")) {
        scan_directory = std::filesystem::path(std::string(*scan_dir));
        // The window passes a failed lookup there over; a script's mistyped
        // directory should not go unnoticed.
        if (const Status present = require_scan_directory(scan_directory); !present) {
            std::cerr << "cannot look descriptions up: " << present.error() << '\n';
            return exit_failure;
        }
    }
    const auto roots = header_lookup_roots(scan_directory);
    if (!roots) {
        std::cerr << roots.error() << '\n';
        return exit_failure;
    }
    auto loaded = load_header_rows(std::filesystem::path(std::string(parsed->operands[0])), *roots);
    if (!loaded) {
        std::cerr << "cannot load the header: " << loaded.error() << '\n';
        return exit_failure;
    }
    if (loaded->rows.empty()) {
        std::cerr << "no valid settings found in the header\n";
        return exit_no_settings;
    }
    const RenderedHeader rendered = render_header_rows(std::move(loaded->rows), *form);
    warn_unwritable(rendered.unwritable);
    return emit_header(rendered.text, parsed->option("-o"));
}

}  // namespace velmora::cli
