#include "cli/check_command.h"

#include <iostream>
#include <string>
#include <thread>

#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "cli/json_output.h"
#include "cli/settings_state.h"
#include "definitions/definition_check.h"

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
    const Json none = Json::object();
    const BuildChoices build{state ? state->file_status : none, state ? state->configurations : none};
    const auto problems = check_definitions(std::filesystem::path(parsed->operands[0]), state ? &build : nullptr,
                                            std::max(1u, std::thread::hardware_concurrency()));
    if (!problems) {
        std::cerr << "check failed: " << problems.error() << '\n';
        return exit_failure;
    }
    Json listed = Json::array();
    for (const auto& problem : *problems) {
        Json entry{{"kind", problem.kind}, {"severity", severity_name(problem.severity)}, {"file", problem.rel_path}};
        if (!problem.setting.empty()) entry["setting"] = problem.setting;
        if (!problem.detail.empty()) entry["detail"] = problem.detail;
        if (!problem.suggestion.empty()) entry["suggestion"] = problem.suggestion;
        if (problem.line != 0) entry["line"] = problem.line;
        listed.push_back(std::move(entry));
    }
    print_json(Json{{"problems", std::move(listed)}});
    return problems_fail(*problems, parsed->flag("--strict")) ? exit_problems_found : exit_ok;
}

}  // namespace velmora::cli
