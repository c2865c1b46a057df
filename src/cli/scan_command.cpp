#include "cli/scan_command.h"

#include <iostream>
#include <thread>

#include "cli/cli_commands.h"
#include "cli/json_output.h"
#include "editor/config_definitions.h"
#include "scan/file_scan.h"
#include "scan/path_order.h"

namespace velmora::cli {

int run_scan(std::span<const std::string_view> arguments) {
    if (arguments.size() != 1) return print_usage();
    ScanOptions options;
    options.threads = std::max(1u, std::thread::hardware_concurrency());
    const auto result =
        scan_config_files(std::filesystem::path(arguments[0]), Json::object(), count_config_items, options);
    if (!result) {
        std::cerr << "scan failed: " << result.error() << '\n';
        return exit_failure;
    }
    std::vector<std::string> relative_paths;
    for (const auto& file : result->files) relative_paths.push_back(file.rel_path);
    const auto prefix = common_path_prefix(relative_paths);

    Json files = Json::array();
    for (const auto& file : result->files)
        files.push_back(Json{{"rel_path", file.rel_path},
                             {"shown_path", shown_path(file.rel_path, prefix)},
                             {"config_count", file.config_count}});
    print_json(Json{{"total", result->total}, {"files", std::move(files)}});
    return exit_ok;
}

}  // namespace velmora::cli
