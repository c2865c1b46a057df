#include "cli/find_command.h"

#include <iostream>
#include <limits>

#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "cli/json_output.h"
#include "cli/scan_command.h"
#include "definitions/config_definitions.h"

namespace velmora::cli {

int run_find(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(arguments, {});
    if (!parsed) return usage_failure(find_usage, parsed.error());
    if (parsed->operands.size() != 2) return usage_failure(find_usage);
    const auto result = scan_on_every_core(parsed->operands[0], summarize_syscfg_file);
    if (!result) return exit_failure;
    Json hits = Json::array();
    for (const SettingHit& hit : result->index.find(parsed->operands[1], std::numeric_limits<std::size_t>::max())) {
        hits.push_back(Json{{"name", hit.name},
                            {"file", hit.rel_path},
                            {"default", hit.default_text},
                            {"description", hit.description},
                            {"matched", hit.matched_description ? "description" : "name"},
                            {"defined_in", hit.defined_in}});
    }
    print_json(hits);
    return exit_ok;
}

}  // namespace velmora::cli
