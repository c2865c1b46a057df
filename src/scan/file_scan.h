#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "definitions/file_settings.h"
#include "scan/setting_index.h"
#include "scan/syscfg_search.h"
#include "state/app_state.h"
#include "state/file_status.h"

namespace velmora {

// One listed file of a scan.
struct FileInfo {
    std::string file_name;                  // always the searched name
    std::string rel_path;                   // relative to the scan directory, platform separators
    FileStatus status = FileStatus::unset;  // from the file statuses
    std::size_t config_count = 0;           // entries of "syscfg.defs"
    // Values of "syscfg.vals" and every "syscfg.vals.CONDITION" block; a file
    // without settings of its own is listed for these alone.
    std::size_t value_count = 0;
};

// What a scan hands over: the listed files in sorted order, the number of
// found paths, which also counts the files left out for neither defining
// settings nor setting values, and for the finder what every file defines and
// sets, listed or not.
struct ScanResult {
    std::vector<FileInfo> files;
    std::size_t total = 0;
    SettingIndex index;
    // Found files that are links leading out of the scan directory, in
    // sorted order: never read, so neither listed nor indexed; the caller
    // warns of them (see read_file_beneath).
    std::vector<std::string> outside;
};

// Takes what the scan needs from the bytes of one file. Never fails.
using ReadSettings = std::function<FileSettings(std::string_view bytes)>;

// Told after the found path `index` (from 1) of `total` was handled, for every
// tenth and the last, in order.
using ScanProgress = std::function<void(std::size_t index, std::size_t total)>;

struct ScanOptions {
    // Whether the result's index holds what every file defines and sets, for
    // the finder; without it each file is only counted, which is faster.
    bool find_index = false;
    ScanProgress progress{};
    unsigned threads = 1;          // the tree is searched and files are counted on this many threads
    AfterListing after_listing{};  // for tests
    ReadSettings read_file{};      // for tests: replaces the reader of one file
};

// Finds, sorts and counts every syscfg.yml file below `scan_directory` and builds
// the records of those listed (FileSettings::listed). `file_status` is the map of
// statuses by relative path (only read). Each file is read exactly once; the
// records, the progress and the counts are the same on any number of threads.
Result<ScanResult> scan_syscfg_files(const std::filesystem::path& scan_directory, const Json& file_status,
                                     const ScanOptions& options = {});

// The path each listed file is shown with: its relative path without the
// leading components that all the records share.
std::vector<std::string> shown_paths(const std::vector<FileInfo>& files);

}  // namespace velmora
