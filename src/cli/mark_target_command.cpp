#include "cli/mark_target_command.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "cli/graph_warnings.h"
#include "cli/json_output.h"
#include "common/ordered_parallel.h"
#include "common/printable_text.h"
#include "model/build_marks.h"
#include "model/package_graph.h"
#include "state/settings_file.h"
#include "state/settings_update.h"

namespace velmora::cli {
namespace {

constexpr std::string_view file_status_member = "file_status";
constexpr std::string_view configurations_member = "configurations";

// The settings document to change: the file's own, or for a file that is not
// there yet the document the program would save with DIR as its scan
// directory.
Result<Json> settings_to_change(const std::filesystem::path& settings_path, const std::filesystem::path& directory) {
    std::error_code error;
    if (std::filesystem::exists(settings_path, error)) {
        auto document = read_settings_document(settings_path);
        if (!document)
            return Failure{"cannot load settings file " + quoted_path(settings_path) + ": " + document.error()};
        return document;
    }
    const auto working_directory = std::filesystem::current_path(error);
    if (error) return Failure{"cannot tell the working directory: " + error.message()};
    AppState state = default_app_state(working_directory);
    state.scan_directory = std::filesystem::absolute(directory, error).lexically_normal();
    if (error) return Failure{"cannot tell the absolute path of " + quoted_path(directory) + ": " + error.message()};
    return settings_document(state);
}

Json texts_json(const std::vector<std::string>& texts) {
    Json list = Json::array();
    for (const std::string& text : texts) list.push_back(text);
    return list;
}

Json graph_json(const PackageGraph& graph, const MarkChanges& changes) {
    Json unresolved = Json::array();
    for (const UnresolvedDependency& missing : graph.unresolved)
        unresolved.push_back(Json{{"package", missing.package}, {"name", missing.name}});
    Json apis = Json::array();
    for (const UnprovidedApi& api : graph.unprovided_apis)
        apis.push_back(Json{
            {"api", api.api}, {"required_by", texts_json(api.required_by)}, {"providers", texts_json(api.providers)}});
    return Json{{"packages", texts_json(graph.packages)},
                {"marked", texts_json(graph.syscfg_files)},
                {"cleared", texts_json(changes.cleared)},
                {"unresolved", std::move(unresolved)},
                {"unprovided_apis", std::move(apis)},
                {"settled", graph.settled}};
}

}  // namespace

int run_mark_target(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(arguments, {"--settings", "--app", "--bsp"});
    if (!parsed) return usage_failure(mark_target_usage, parsed.error());
    const auto app = parsed->option("--app");
    const auto board = parsed->option("--bsp");
    const auto settings_option = parsed->option("--settings");
    if (!settings_option) return usage_failure(mark_target_usage, "option '--settings' is required");
    if (app.has_value() != board.has_value())
        return usage_failure(mark_target_usage, "options '--app' and '--bsp' go together");
    // A target, or an app and a board: exactly one of the two.
    if (parsed->operands.size() != (app ? 1u : 2u)) return usage_failure(mark_target_usage);

    const std::filesystem::path directory(parsed->operands[0]);
    const std::filesystem::path settings_path{std::string(*settings_option)};
    auto document = settings_to_change(settings_path, directory);
    if (!document) {
        std::cerr << document.error() << '\n';
        return exit_failure;
    }
    const Json* configurations = nullptr;
    if (const auto found = document->find(configurations_member); found != document->end() && found->is_object())
        configurations = &*found;
    const PackageGraphOptions options{configurations, every_core()};
    const BuildTarget marked = app ? BuildTarget{{}, std::string(*app), std::string(*board)}
                                   : BuildTarget{std::string(parsed->operands[1]), {}, {}};
    auto graph = build_target_graph(directory, marked, options);
    if (!graph) {
        std::cerr << "mark-target failed: " << graph.error() << '\n';
        return exit_failure;
    }

    // The marks go into the file as it stands now, under its update lock: a
    // window or another command that saved it meanwhile loses nothing.
    // The document read above is only the start of a file that is still absent then.
    Result<MarkChanges> changes = MarkChanges{};
    const auto rewrite = update_settings_file(settings_path, std::move(*document), [&](Json& stored) -> Result<bool> {
        // A settings file without file statuses gets them.
        const bool statuses_added = !stored.contains(file_status_member);
        Json& file_status = stored[std::string(file_status_member)];
        if (statuses_added) file_status = Json::object();
        changes = mark_build_files(file_status, graph->syscfg_files);
        if (!changes) return Failure{"the settings file's " + changes.error()};
        // Remembered, so that the window, effective, generate and check give the build its target's own settings.
        Json& remembered = stored[std::string(build_target_member)];
        const Json target_json = build_target_json(marked);
        const bool target_changed = remembered != target_json;
        remembered = target_json;
        // An unchanged file is not written again: a second run leaves it as it is.
        return changes->changed() || statuses_added || target_changed;
    });
    if (!rewrite) {
        std::cerr << "mark-target failed: " << rewrite.error() << '\n';
        return exit_failure;
    }
    print_graph_warnings(*graph);
    print_json(graph_json(*graph, *changes));
    // Packages that never settle stop the firmware's build: CI must not pass them.
    return graph->settled ? exit_ok : exit_problems_found;
}

}  // namespace velmora::cli
