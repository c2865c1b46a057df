#include "cli/check_command.h"

#include <iostream>
#include <string>

#include "check/definition_check.h"
#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "cli/json_output.h"
#include "cli/problems_json.h"
#include "cli/settings_state.h"
#include "common/ordered_parallel.h"

namespace velmora::cli {

Result<CheckedTree> check_tree(const std::filesystem::path& scan_directory, const AppState* state) {
    const unsigned threads = every_core();
    CheckedTree checked;
    if (state) {
        auto modelled = model_chosen_build(scan_directory, state->file_status, state->configurations, threads);
        if (!modelled) return modelled.failure();
        checked.build.emplace(std::move(*modelled));
    }
    auto problems = check_definitions(scan_directory, checked.build ? &*checked.build : nullptr, threads);
    if (!problems) return problems.failure();
    checked.problems = std::move(*problems);
    return checked;
}

int check_status(const CheckedTree& checked, bool strict) {
    return problems_fail(checked.problems, strict, checked.build ? &checked.build->model : nullptr)
               ? exit_problems_found
               : exit_ok;
}

int run_check(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(arguments, {"--settings"}, {"--strict"});
    if (!parsed) return usage_failure(check_usage, parsed.error());
    if (parsed->operands.size() != 1) return usage_failure(check_usage);
    auto loaded = optional_settings_state(parsed->option("--settings"));
    if (!loaded) {
        std::cerr << loaded.error() << '\n';
        return exit_failure;
    }
    const std::optional<AppState>& state = *loaded;
    const auto checked = check_tree(std::filesystem::path(parsed->operands[0]), state ? &*state : nullptr);
    if (!checked) {
        std::cerr << "check failed: " << checked.error() << '\n';
        return exit_failure;
    }
    print_json(Json{{"problems", problems_json(checked->problems)}});
    return check_status(*checked, parsed->flag("--strict"));
}

}  // namespace velmora::cli
