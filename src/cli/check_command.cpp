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
    const auto parsed = parse_arguments(arguments, {"--settings"});
    if (!parsed) return usage_failure(check_usage, parsed.error());
    if (parsed->operands.size() != 1) return usage_failure(check_usage);
    Json configurations = Json::object();
    if (const auto settings = parsed->option("--settings")) {
        auto state = load_settings_state(std::filesystem::path(std::string(*settings)));
        if (!state) {
            std::cerr << state.error() << '\n';
            return exit_failure;
        }
        configurations = std::move(state->configurations);
    }
    const auto problems = check_definitions(std::filesystem::path(parsed->operands[0]), configurations,
                                            std::max(1u, std::thread::hardware_concurrency()));
    if (!problems) {
        std::cerr << "check failed: " << problems.error() << '\n';
        return exit_failure;
    }
    Json listed = Json::array();
    for (const auto& problem : *problems) {
        Json entry{{"kind", problem.kind}, {"file", problem.rel_path}};
        if (!problem.setting.empty()) entry["setting"] = problem.setting;
        if (!problem.detail.empty()) entry["detail"] = problem.detail;
        if (!problem.suggestion.empty()) entry["suggestion"] = problem.suggestion;
        listed.push_back(std::move(entry));
    }
    print_json(Json{{"problems", std::move(listed)}});
    return problems->empty() ? exit_ok : exit_problems_found;
}

}  // namespace velmora::cli
