#include "cli/check_command.h"

#include <iostream>
#include <string>
#include <thread>

#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "cli/json_output.h"
#include "cli/settings_state.h"
#include "build/build_model.h"
#include "check/definition_check.h"
#include "cli/problems_json.h"

namespace velmora::cli {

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
    const std::filesystem::path scan_directory(parsed->operands[0]);
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::optional<ChosenBuild> build;
    if (state) {
        auto modelled = model_chosen_build(scan_directory, state->file_status, state->configurations, threads);
        if (!modelled) {
            std::cerr << "check failed: " << modelled.error() << '\n';
            return exit_failure;
        }
        build.emplace(std::move(*modelled));
    }
    const auto problems = check_definitions(scan_directory, build ? &*build : nullptr, threads);
    if (!problems) {
        std::cerr << "check failed: " << problems.error() << '\n';
        return exit_failure;
    }
    print_json(Json{{"problems", problems_json(*problems)}});
    return problems_fail(*problems, parsed->flag("--strict"), build ? &build->model : nullptr) ? exit_problems_found
                                                                                            : exit_ok;
}

}  // namespace velmora::cli
