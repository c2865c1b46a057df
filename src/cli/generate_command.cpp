/*
 * Makes a header from the settings of a build and writes it to a file or standard output. The
 * build comes from a target, from a settings file, or from a target with the typed values of a
 * settings file; the options decide which, along with the directory, the form and the scope. The
 * entries are then collected, everything odd about them is reported on standard error, and only a
 * collection with something in it reaches the rendering. Usage problems in the options, a failed
 * load and a refused directory all end the run before the build is modelled.
 */
#include "cli/generate_command.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "cli/arguments.h"
#include "cli/build_selection.h"
#include "cli/cli_commands.h"
#include "cli/header_output.h"
#include "cli/settings_state.h"
#include "common/path_beneath.h"
#include "common/printable_text.h"
#include "header/header_collection.h"

namespace velmora::cli {

int run_generate(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(
        arguments, {"--settings", "--scan-dir", target_option, app_option, bsp_option, form_option, "-o"},
        {"--effective"});
    if (!parsed) return usage_failure(generate_usage, parsed.error());
    if (!parsed->operands.empty()) return usage_failure(generate_usage);
    const auto target = build_target_option(*parsed);
    if (!target) return usage_failure(generate_usage, target.error());
    // A target's build needs no settings file; one named still gives its typed values.
    const auto settings_option = parsed->option("--settings");
    // Stays empty only when a target is given without --settings; the tests of `state` further
    // down cover that case. With neither option the default settings file is loaded.
    std::optional<AppState> state;
    if (settings_option || !*target) {
        auto loaded = load_settings_state(std::string(settings_option.value_or(settings_file_name)));
        if (!loaded) {
            std::cerr << loaded.error() << '\n';
            return exit_failure;
        }
        state = std::move(*loaded);
    }
    // The settings file's form unless --form names another.
    const auto form = header_form_option(*parsed, state ? state->header_form : HeaderForm::classic);
    if (!form) return usage_failure(generate_usage, form.error());
    // An explicit --scan-dir wins, then the directory in the settings file, then the working
    // directory.
    const auto scan_dir = parsed->option("--scan-dir");
    const std::filesystem::path scan_directory = scan_dir  ? std::filesystem::path(std::string(*scan_dir))
                                                 : state ? state->scan_directory
                                                         : std::filesystem::path(".");
    // A committed settings file must not send CI to read anywhere it likes.
    const std::filesystem::path settings_path(std::string(settings_option.value_or(settings_file_name)));
    // A bare file name has an empty parent path, so "." stands for its folder; "ci/state.json"
    // gives "ci". The check applies only to a directory taken from the settings file: one named
    // with --scan-dir is the caller's own choice and may lie anywhere.
    if (const auto settings_folder = settings_path.parent_path().empty() ? "." : settings_path.parent_path();
        state && !scan_dir && !lies_within(scan_directory, settings_folder)) {
        std::cerr << "the settings file's scan_directory '" << scan_directory.string()
                  << "' lies outside the settings file's folder; name the directory to read with --scan-dir\n";
        return exit_failure;
    }

    // The whole build for a target, or when --effective or the settings file
    // asks for it; the marked settings otherwise, as before the build had a model.
    const HeaderScope scope = *target || parsed->flag("--effective") || (state && state->whole_build)
                                  ? HeaderScope::whole_build
                                  : HeaderScope::marked_settings;
    // The pointer is null when no settings file was loaded; otherwise it refers to the local
    // `state`, which lives until the function returns.
    auto build = model_selected_build(scan_directory, *target, state ? &*state : nullptr);
    if (!build) {
        std::cerr << "generate failed: " << build.error() << '\n';
        return exit_failure;
    }
    const HeaderCollection collection = collect_header_entries(*build, *form, scope);
    // The warnings come before the outcome is looked at, so a run that ends without a header still
    // tells what was skipped and why.
    for (const auto& warning : collection.warnings)
        std::cerr << "warning: reading file " << printable_text(warning.rel_path) << " failed: " << warning.error
                  << '\n';
    for (const auto& outside : collection.outside_rules)
        std::cerr << "warning: " << printable_text(outside.name) << " (" << printable_text(outside.rel_path)
                  << ") is set to '" << printable_text(outside.value)
                  << "', outside what its definition allows: " << outside.allowed << '\n';
    warn_unwritable(collection.unwritable);
    for (const auto& left_out : collection.left_out) {
        std::cerr << "warning: " << printable_text(left_out.name) << " (" << printable_text(left_out.rel_path)
                  << ") is not written: ";
        // Two texts for two cases: a reason other than setting_not_required gets the second one,
        // so a new reason needs a branch of its own here.
        if (left_out.reason == LeftOutChoice::Reason::setting_not_required)
            std::cerr << "the value '" << printable_text(left_out.value)
                      << "' is typed, but the setting is not marked\n";
        else
            std::cerr << "the setting is marked, but its file is not marked required\n";
    }
    // Both empty outcomes return before emit_header is called, so a file already at OUT is not
    // replaced by an empty header.
    switch (collection.outcome) {
        case CollectionOutcome::no_required_file:
            std::cerr << "no configuration file is marked required\n";
            return exit_no_required_file;
        case CollectionOutcome::nothing_collected:
            std::cerr << "no settings found\n";
            return exit_no_settings;
        case CollectionOutcome::collected:
            break;
    }
    // Only a note: the header is still written in the chosen form, and the exit status is that of
    // the writing alone.
    if (collection.read_differently > 0)
        std::cerr << "note: " << collection.read_differently
                  << " of the settings would mean something else to the firmware in this form; "
                     "--form firmware writes them as the firmware expects\n";
    return emit_header(generate_header_content(collection.entries, *form), parsed->option("-o"));
}

}  // namespace velmora::cli
