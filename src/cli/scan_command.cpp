/*
 * Runs the syscfg.yml search with one thread per core and prints its list as JSON. run_scan checks
 * the arguments and shapes the answer; scan_on_every_core does the search and reports failures and
 * skipped files itself, so its caller only needs to choose an exit status.
 */
#include "cli/scan_command.h"

#include <iostream>
#include <thread>

#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "cli/json_output.h"
#include "common/path_beneath.h"
#include "scan/file_scan.h"

namespace velmora::cli {

int run_scan(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(arguments, {});
    if (!parsed) return usage_failure(scan_usage, parsed.error());
    if (parsed->operands.size() != 1) return usage_failure(scan_usage);
    const auto result = scan_on_every_core(parsed->operands[0], /*find_index=*/false);
    if (!result) return exit_failure;
    // Read by the same index as result->files below, so the two lists must keep one order and
    // length.
    const auto shown = shown_paths(result->files);
    Json files = Json::array();
    for (std::size_t index = 0; index < result->files.size(); ++index) {
        const FileInfo& file = result->files[index];
        files.push_back(Json{{"rel_path", file.rel_path},
                             {"shown_path", shown[index]},
                             {"config_count", file.config_count},
                             {"value_count", file.value_count}});
    }
    print_json(Json{{"total", result->total}, {"files", std::move(files)}});
    return exit_ok;
}

std::optional<ScanResult> scan_on_every_core(std::string_view directory, bool find_index) {
    ScanOptions options;
    options.find_index = find_index;
    // hardware_concurrency may return 0 when the count is unknown; the search then gets one
    // thread.
    options.threads = std::max(1u, std::thread::hardware_concurrency());
    auto result = scan_syscfg_files(std::filesystem::path(directory), Json::object(), options);
    if (!result) {
        std::cerr << "scan failed: " << result.error() << '\n';
        return std::nullopt;
    }
    // Paths leading outside only give warnings; the scan still succeeds with the rest.
    for (const std::string& rel_path : result->outside)
        std::cerr << "warning: reading file " << rel_path << " failed: " << leads_out_of_scan_directory << '\n';
    return std::move(*result);
}

}  // namespace velmora::cli
