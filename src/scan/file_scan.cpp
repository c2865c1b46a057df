/*
 * Turns a scan directory into a ScanResult: finds the paths, sorts them, reads the files on worker
 * threads and gathers what was read into the file list and the find index. A worker fills only its
 * own FileRead. The shared result is written in the callback given to run_in_order, which takes no
 * lock and so relies on being called for one file at a time, in index order. A failed directory
 * check and an exception both come back as a failed Result.
 */
#include "scan/file_scan.h"

#include <unordered_map>

#include "common/keyed_hash.h"
#include "common/ordered_parallel.h"
#include "common/path_beneath.h"
#include "definitions/config_definitions.h"
#include "definitions/config_summary.h"
#include "scan/path_order.h"
#include "state/user_choices.h"

namespace velmora {
namespace {

Result<ScanResult> scan_and_count(const std::filesystem::path& scan_directory, const Json& file_status,
                                  const ScanOptions& options) {
    // A reader passed in the options wins over find_index; without one, find_index picks the
    // summary over the faster count. The functions are wrapped so that the branches share one
    // type.
    const ReadSettings read_settings = options.read_file ? options.read_file
                                       : options.find_index ? ReadSettings(summarize_config_bytes)
                                                            : ReadSettings(count_config_bytes);
    auto found = find_syscfg_files(scan_directory, {std::max(1u, options.threads), options.after_listing});
    if (!found) return found.failure();
    auto& relative_paths = *found;
    // From here on an index into this sorted list stands for the file, so the list must not change
    // while workers read it.
    sort_paths(relative_paths);

    std::unordered_map<std::string, FileStatus, KeyedTextHash, std::equal_to<>> statuses;
    for (const auto& [path, status] : file_status.items()) statuses.emplace(path, file_status_of(status));

    ScanResult result;
    result.total = relative_paths.size();
    // What a worker hands on for one file: what it read, and the hashes of
    // its names for the index.
    struct FileRead {
        FileSettings read;
        std::vector<std::uint64_t> name_hashes;
        bool outside = false;
    };
    const auto read_file = [&](std::size_t index) -> FileRead {
        try {
            // The whole path is made here, on the worker, and freed at once.
            const FileBeneath file = read_file_beneath(scan_directory, relative_paths[index]);
            if (file.kind == PathBeneath::Kind::outside) return {{}, {}, true};
            if (file.kind == PathBeneath::Kind::missing || !file.bytes) return {};
            FileSettings read = read_settings(*file.bytes);
            // Hashed before `read` is moved out, and on the worker, which spares the ordered
            // callback the work.
            auto hashes = SettingIndex::hash_names(read);
            return {std::move(read), std::move(hashes)};
        } catch (...) {
            return {};  // a file never fails the scan
        }
    };
    run_in_order<FileRead>(relative_paths.size(), std::max(1u, options.threads), read_file,
                           [&](std::size_t index, FileRead file) {
        if (file.outside) result.outside.push_back(relative_path_text(relative_paths[index]));
        // A file that neither defines settings in "syscfg.defs" nor sets
        // values is not listed, but what its other blocks define is still found.
        const std::size_t count = file.read.count;
        // The counts and both flags are worked out before index.add below moves file.read away.
        const std::size_t value_count = file.read.value_count;
        const bool listed = file.read.listed();
        const bool indexed = !file.read.settings.empty() || !file.read.other.empty();
        if (listed || indexed) {
            std::string rel_path = relative_path_text(relative_paths[index]);
            if (indexed) result.index.add(rel_path, std::move(file.read), std::move(file.name_hashes));
            if (listed) {
                FileInfo info;
                info.file_name = std::string(syscfg_file_name);
                const auto status = statuses.find(rel_path);
                if (status != statuses.end()) info.status = status->second;
                info.config_count = count;
                info.value_count = value_count;
                info.rel_path = std::move(rel_path);
                result.files.push_back(std::move(info));
            }
        }
        // With 23 paths this reports 10, 20 and 23; with 20 paths the last is reported once, as
        // both tests share one condition.
        const std::size_t number = index + 1;
        if (options.progress && (number % 10 == 0 || number == result.total)) options.progress(number, result.total);
    });
    // Only after the last add, as this builds the name tables that lookups search.
    result.index.finish();
    return result;
}

}  // namespace

Result<ScanResult> scan_syscfg_files(const std::filesystem::path& scan_directory, const Json& file_status,
                                     const ScanOptions& options) {
    try {
        if (const Status present = require_scan_directory(scan_directory); !present) return present.failure();
        return scan_and_count(scan_directory, file_status, options);
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

std::vector<std::string> shown_paths(const std::vector<FileInfo>& files) {
    std::vector<std::string> relative_paths;
    relative_paths.reserve(files.size());
    for (const auto& file : files) relative_paths.push_back(file.rel_path);
    // For "apps/a/syscfg.yml" and "apps/b/syscfg.yml" the prefix is "apps", which leaves
    // "a/syscfg.yml" and "b/syscfg.yml". A single file shares its whole path with itself and is
    // shown as ".".
    const auto prefix = common_path_prefix(relative_paths);
    std::vector<std::string> shown;
    shown.reserve(files.size());
    for (const auto& path : relative_paths) shown.push_back(shown_path(path, prefix));
    return shown;
}

}  // namespace velmora
