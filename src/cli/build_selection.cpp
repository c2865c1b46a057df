/*
 * Turns the target options of a command line into a build model. build_target_option yields a
 * target, no target or a usage failure. model_selected_build then models that target or, without
 * one, the build the settings state describes.
 */
#include "cli/build_selection.h"

#include <iostream>

#include "cli/graph_warnings.h"
#include "common/ordered_parallel.h"
#include "model/package_graph.h"

namespace velmora::cli {

Result<std::optional<BuildTarget>> build_target_option(const ParsedArguments& parsed) {
    const auto target = parsed.option(target_option);
    const auto app = parsed.option(app_option);
    const auto board = parsed.option(bsp_option);
    if (app.has_value() != board.has_value()) return Failure{"options '--app' and '--bsp' go together"};
    // The pair test above has passed, so asking for the app alone covers the board too.
    if (target && app) return Failure{"option '--target' and options '--app' and '--bsp' exclude each other"};
    if (target) return std::optional<BuildTarget>(BuildTarget{std::string(*target), {}, {}});
    if (app) return std::optional<BuildTarget>(BuildTarget{{}, std::string(*app), std::string(*board)});
    return std::optional<BuildTarget>{};
}

Result<ChosenBuild> model_selected_build(const std::filesystem::path& scan_directory,
                                         const std::optional<BuildTarget>& target, const AppState* state) {
    const unsigned threads = every_core();
    if (!target) {
        if (!state) return Failure{"no build is named"};
        return model_chosen_build(scan_directory, state->file_status, state->configurations, threads,
                                  build_identity(scan_directory, state->build_target));
    }
    const Json no_values = Json::object();
    // A state is optional for a target: without one, or when its configurations are no object, no
    // typed values apply. `no_values` is a named object so that this reference and the pointer
    // passed below stay valid.
    const Json& configurations = state && state->configurations.is_object() ? state->configurations : no_values;
    auto graph = build_target_graph(scan_directory, *target, {&configurations, threads});
    if (!graph) return graph.failure();
    print_graph_warnings(*graph);
    return chosen_build_of(*graph, configurations);
}

}  // namespace velmora::cli
