#include "cli/effective_command.h"

#include <iostream>
#include <string>

#include "cli/arguments.h"
#include "cli/build_selection.h"
#include "cli/check_command.h"
#include "cli/cli_commands.h"
#include "cli/json_output.h"
#include "cli/problems_json.h"
#include "cli/settings_state.h"

namespace velmora::cli {
namespace {

// Where the JSON says a value comes from: its file, or what gave it when no
// file did (the user, the firmware's build itself).
std::string_view file_of(const ValueAssignment& given) {
    const std::string_view named = value_source_row(given.source).json_file;
    return named.empty() ? std::string_view(given.rel_path) : named;
}

Json setting_json(const BuildSetting& setting) {
    Json history = Json::array();
    for (const ValueAssignment& given : setting.history) {
        Json entry{{"file", file_of(given)}, {"value", given.value}, {"condition", given.condition}};
        // A value the build refuses (a priority violation) never takes effect.
        if (given.refused) entry["refused"] = true;
        history.push_back(std::move(entry));
    }
    return Json{{"name", setting.name},
                {"value", setting.value()},
                {"file", file_of(setting.history.front())},
                {"source", file_of(setting.effective())},
                {"history", std::move(history)}};
}

// Prints {"settings": [...], "problems": [...]} as print_json prints it, one
// setting at a time: a build of half a million settings would take gigabytes
// as one document.
void print_effective(const BuildModel& model, const Json& problems) {
    std::cout << "{\n  \"settings\": [";
    bool first = true;
    for (const BuildSetting& setting : model.settings()) {
        std::cout << (first ? "\n    " : ",\n    ") << nested_json_text(setting_json(setting), 2);
        first = false;
    }
    std::cout << (first ? "]" : "\n  ]") << ",\n  \"problems\": " << nested_json_text(problems, 1) << "\n}\n";
}

}  // namespace

int run_effective(std::span<const std::string_view> arguments) {
    const auto parsed =
        parse_arguments(arguments, {"--settings", target_option, app_option, bsp_option}, {"--strict"});
    if (!parsed) return usage_failure(effective_usage, parsed.error());
    if (parsed->operands.size() != 1) return usage_failure(effective_usage);
    const auto target = build_target_option(*parsed);
    if (!target) return usage_failure(effective_usage, target.error());
    const auto settings_option = parsed->option("--settings");
    if (!settings_option && !*target)
        return usage_failure(effective_usage, "option '--settings' or '--target' is required");
    const auto state = optional_settings_state(settings_option);
    if (!state) {
        std::cerr << state.error() << '\n';
        return exit_failure;
    }
    const std::filesystem::path directory(parsed->operands[0]);
    auto build = model_selected_build(directory, *target, *state ? &**state : nullptr);
    if (!build) {
        std::cerr << "effective failed: " << build.error() << '\n';
        return exit_failure;
    }
    const auto checked = check_tree(directory, std::move(*build));
    if (!checked) {
        std::cerr << "effective failed: " << checked.error() << '\n';
        return exit_failure;
    }
    print_effective(checked->build->model, problems_json(checked->problems));
    return check_status(*checked, parsed->flag("--strict"));
}

}  // namespace velmora::cli
