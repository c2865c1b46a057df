#include "cli/effective_command.h"

#include <iostream>
#include <string>

#include "cli/arguments.h"
#include "cli/check_command.h"
#include "cli/cli_commands.h"
#include "cli/json_output.h"
#include "cli/problems_json.h"
#include "cli/settings_state.h"

namespace velmora::cli {
namespace {

// Where the JSON says a value comes from when the user typed it.
constexpr std::string_view user_value_file = "settings";

std::string_view file_of(const ValueAssignment& given) {
    return given.source == ValueSource::user ? user_value_file : std::string_view(given.rel_path);
}

Json settings_json(const BuildModel& model) {
    Json settings = Json::array();
    for (const BuildSetting& setting : model.settings()) {
        Json history = Json::array();
        for (const ValueAssignment& given : setting.history) {
            Json entry{{"file", file_of(given)}, {"value", given.value}, {"condition", given.condition}};
            // A value the build refuses (a priority violation) never takes effect.
            if (given.refused) entry["refused"] = true;
            history.push_back(std::move(entry));
        }
        settings.push_back(Json{{"name", setting.name},
                                {"value", setting.value()},
                                {"file", setting.defined_in},
                                {"source", file_of(setting.effective())},
                                {"history", std::move(history)}});
    }
    return settings;
}

}  // namespace

int run_effective(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(arguments, {"--settings"}, {"--strict"});
    if (!parsed) return usage_failure(effective_usage, parsed.error());
    if (parsed->operands.size() != 1) return usage_failure(effective_usage);
    const auto settings_option = parsed->option("--settings");
    if (!settings_option) return usage_failure(effective_usage, "option '--settings' is required");
    const auto state = load_settings_state(std::filesystem::path(std::string(*settings_option)));
    if (!state) {
        std::cerr << state.error() << '\n';
        return exit_failure;
    }
    const auto checked = check_tree(std::filesystem::path(parsed->operands[0]), &*state);
    if (!checked) {
        std::cerr << "effective failed: " << checked.error() << '\n';
        return exit_failure;
    }
    print_json(
        Json{{"settings", settings_json(checked->build->model)}, {"problems", problems_json(checked->problems)}});
    return check_status(*checked, parsed->flag("--strict"));
}

}  // namespace velmora::cli
