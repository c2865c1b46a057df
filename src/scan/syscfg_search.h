#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace velmora {

// The file name every search looks for.
inline constexpr std::string_view syscfg_file_name = "syscfg.yml";

// Called after a directory was listed and before its subdirectories are
// entered; tests use it to change the tree at the worst moment.
using AfterListing = std::function<void(const std::filesystem::path& directory)>;

struct SearchOptions {
    // Subtrees are searched on this many threads; the paths and the failure
    // are the same on any number.
    unsigned threads = 1;
    // Called on the searching threads (one at a time with one thread).
    AfterListing after_listing = {};
};

// Finds `file_name` in `root` and every directory below it, depth first
// in the order the file system lists entries, each directory's own file before
// its subdirectories. Hidden directories are searched; symbolic links to
// directories are not followed. The name is tested for existence following
// symbolic links, so a link to a file and even a directory of that name are
// found, a dangling link is not. A directory that may not be listed or whose
// path is too long for the system, or a name whose existence may not be
// tested, is passed over; any other file-system
// failure ends the search with its description (the first in that order). A
// root that is missing or no directory gives no paths. Paths come back
// relative to `root`, ending in the searched name.
Result<std::vector<std::filesystem::path>> find_files_named(const std::filesystem::path& root, std::string_view file_name,
                                                            const SearchOptions& options = {});

// The search of every syscfg.yml below `root` (see find_files_named).
inline Result<std::vector<std::filesystem::path>> find_syscfg_files(const std::filesystem::path& root,
                                                                    const SearchOptions& options = {}) {
    return find_files_named(root, syscfg_file_name, options);
}

// A scan or a check of a tree needs its directory: fails, saying so, when
// `directory` is missing or is no directory, rather than find nothing.
Status require_scan_directory(const std::filesystem::path& directory);

}  // namespace velmora
