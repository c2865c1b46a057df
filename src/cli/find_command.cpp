/*
 * Searches a scanned tree for settings by name or description and prints the hits as one JSON
 * array. The arguments are checked first, then an optional settings file is loaded and the build
 * it describes is modelled, and last the tree is scanned into an index that yields both the hits
 * and the places setting each hit's value. The model serves only the conflict field, so without
 * --settings that work is skipped. A step that fails ends the run before the array is printed.
 */
#include "cli/find_command.h"

#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>

#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "cli/json_output.h"
#include "cli/scan_command.h"
#include "cli/settings_state.h"
#include "common/ordered_parallel.h"
#include "model/build_model.h"
#include "scan/setting_index.h"

namespace velmora::cli {

int run_find(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(arguments, {"--settings"});
    if (!parsed) return usage_failure(find_usage, parsed.error());
    if (parsed->operands.size() != 2) return usage_failure(find_usage);
    // Judged before any reading, so a refused pattern is a usage error and costs no scan.
    if (const auto refused = find_pattern_problem(parsed->operands[1])) return usage_failure(find_usage, *refused);
    auto loaded = optional_settings_state(parsed->option("--settings"));
    if (!loaded) {
        std::cerr << loaded.error() << '\n';
        return exit_failure;
    }
    // Two layers: the result above tells a failed load, while this optional is empty when
    // --settings was not given, which is no error.
    const std::optional<AppState>& state = *loaded;
    const std::filesystem::path scan_directory(parsed->operands[0]);
    // The build the settings file describes tells which names are conflicts.
    std::optional<ChosenBuild> build;
    if (state) {
        auto modelled = model_chosen_build(scan_directory, state->file_status, state->configurations, every_core());
        if (!modelled) {
            std::cerr << "find failed: " << modelled.error() << '\n';
            return exit_failure;
        }
        build.emplace(std::move(*modelled));
    }
    const auto result = scan_on_every_core(parsed->operands[0], /*find_index=*/true);
    if (!result) return exit_failure;
    const SettingIndex& index = result->index;
    Json hits = Json::array();
    // The largest size_t as the limit keeps the list from being cut short.
    for (const SettingHit& hit : index.find(parsed->operands[1], std::numeric_limits<std::size_t>::max())) {
        Json entry{{"name", hit.name},
                   {"file", hit.rel_path},
                   {"default", hit.default_text},
                   {"description", hit.description},
                   {"matched", hit.matched_description ? "description" : "name"},
                   {"defined_in", hit.defined_in},
                   {"defined_in_files", hit.defined_in_files}};
        // Condition and excerpt are left out rather than written empty, so a reader of the JSON
        // must test for the key.
        if (!hit.condition.empty()) entry["condition"] = hit.condition;
        if (hit.matched_description) entry["excerpt"] = hit.excerpt;
        Json set_by = Json::array();
        // Without setters the array stays empty, but its key is still written.
        for (const SettingSetter& setter : index.setters(hit.name)) {
            Json place{{"file", setter.rel_path}, {"value", setter.value}};
            if (!setter.condition.empty()) place["condition"] = setter.condition;
            set_by.push_back(std::move(place));
        }
        entry["set_by"] = std::move(set_by);
        // Without the file statuses there is no build to judge: no field.
        if (build) entry["conflict"] = build->model.defined_by(hit.name).size() >= 2;
        hits.push_back(std::move(entry));
    }
    print_json(hits);
    return exit_ok;
}

}  // namespace velmora::cli
