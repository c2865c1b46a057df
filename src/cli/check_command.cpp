/*
 * Runs the check subcommand: arguments become a target and a settings state, these a build model,
 * and the tree with that model a list of problems printed as JSON. Mistakes in the arguments end
 * in usage_failure, while a failure to load, model or search goes to standard error with
 * exit_failure.
 */
#include "cli/check_command.h"

#include <iostream>
#include <string>

#include "check/definition_check.h"
#include "cli/arguments.h"
#include "cli/build_selection.h"
#include "cli/cli_commands.h"
#include "cli/json_output.h"
#include "cli/problems_json.h"
#include "cli/settings_state.h"
#include "common/ordered_parallel.h"

namespace velmora::cli {

Result<CheckedTree> check_tree(const std::filesystem::path& scan_directory, std::optional<ChosenBuild> build) {
    const unsigned threads = every_core();
    CheckedTree checked;
    checked.build = std::move(build);
    // The pointer leads to the build inside `checked`, so the move above must come first. Null
    // means that only the tree is judged.
    auto problems = check_definitions(scan_directory, checked.build ? &*checked.build : nullptr, threads);
    if (!problems) return problems.failure();
    checked.problems = std::move(*problems);
    return checked;
}

// With a build, errors in files outside it are still in the list but do not change the status.
int check_status(const CheckedTree& checked, bool strict) {
    return problems_fail(checked.problems, strict, checked.build ? &checked.build->model : nullptr)
               ? exit_problems_found
               : exit_ok;
}

int run_check(std::span<const std::string_view> arguments) {
    const auto parsed =
        parse_arguments(arguments, {"--settings", target_option, app_option, bsp_option}, {"--strict"});
    if (!parsed) return usage_failure(check_usage, parsed.error());
    if (parsed->operands.size() != 1) return usage_failure(check_usage);
    const auto target = build_target_option(*parsed);
    if (!target) return usage_failure(check_usage, target.error());
    auto loaded = optional_settings_state(parsed->option("--settings"));
    if (!loaded) {
        std::cerr << loaded.error() << '\n';
        return exit_failure;
    }
    const std::optional<AppState>& state = *loaded;
    const std::filesystem::path directory(parsed->operands[0]);
    std::optional<ChosenBuild> build;
    // `*target` is the optional inside the result, so this asks whether a target was named. With
    // neither a target nor settings, `build` stays empty.
    if (state || *target) {
        auto modelled = model_selected_build(directory, *target, state ? &*state : nullptr);
        if (!modelled) {
            std::cerr << "check failed: " << modelled.error() << '\n';
            return exit_failure;
        }
        build.emplace(std::move(*modelled));
    }
    const auto checked = check_tree(directory, std::move(build));
    if (!checked) {
        std::cerr << "check failed: " << checked.error() << '\n';
        return exit_failure;
    }
    // Printed before the status is chosen, so the problems are written out on a failing check too.
    print_json(Json{{"problems", problems_json(checked->problems)}});
    return check_status(*checked, parsed->flag("--strict"));
}

}  // namespace velmora::cli
