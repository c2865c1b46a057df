#include "cli/resave_command.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "cli/header_output.h"
#include "cli/settings_state.h"
#include "header/header_mode.h"
#include "scan/syscfg_search.h"

namespace velmora::cli {

int run_resave(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(arguments, {"--settings", "--scan-dir", form_option, "-o"});
    if (!parsed) return usage_failure(resave_usage, parsed.error());
    if (parsed->operands.size() != 1) return usage_failure(resave_usage);
    const auto settings = optional_settings_state(parsed->option("--settings"));
    if (!settings) {
        std::cerr << settings.error() << '\n';
        return exit_failure;
    }
    // The settings file's form unless --form names another, as generate.
    const auto form = header_form_option(*parsed, *settings ? (*settings)->header_form : HeaderForm::classic);
    if (!form) return usage_failure(resave_usage, form.error());
    // The window's scan directory is the settings file's unless --scan-dir names another.
    std::filesystem::path scan_directory = *settings ? (*settings)->scan_directory : std::filesystem::path();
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
    // Choice macros the header lacks come only from the build of the files
    // the settings file marks 必须, as in the window.
    std::optional<ChosenBuild> build;
    if (*settings && *form == HeaderForm::firmware) {
        auto built = model_chosen_build(scan_directory, (*settings)->file_status, (*settings)->configurations);
        if (!built) {
            std::cerr << "cannot model the build: " << built.error() << '\n';
            return exit_failure;
        }
        build = std::move(*built);
    }
    const RenderedHeader rendered = render_header_rows(std::move(loaded->rows), *form, build ? &build->model : nullptr);
    warn_unwritable(rendered.unwritable);
    return emit_header(rendered.text, parsed->option("-o"));
}

}  // namespace velmora::cli
