#include "build/package_tree.h"

#include <algorithm>
#include <unordered_map>
#include <system_error>

#include "build/package_priority.h"
#include "common/directory_listing.h"
#include "common/keyed_hash.h"
#include "common/ordered_parallel.h"
#include "scan/path_order.h"
#include "scan/syscfg_search.h"

namespace velmora {
namespace {

// The folders with a pkg.yml in the subtree at `start` (relative to `root`),
// depth first without recursion so that a deep tree cannot exhaust the stack.
// Each folder below `start` is opened inside its open parent, so the system
// never resolves a whole path again.
void walk_subtree(const std::filesystem::path& root, const std::filesystem::path& start,
                  std::vector<std::filesystem::path>& found) {
    struct OpenLevel {
        std::filesystem::path relative;
        ListedDirectory listed;
        std::size_t next = 0;  // its next subdirectory to enter
    };
    std::vector<OpenLevel> levels;
    const auto enter = [&](const DirectoryHandle* parent, std::filesystem::path relative) {
        ListedDirectory listed = list_directory(
            parent, parent ? relative.filename() : (relative.empty() ? root : root / relative), package_file_name);
        if (listed.has_wanted) found.push_back(relative);
        // A folder that may not be listed is passed over, as the scan passes it over.
        if (listed.handle.is_open()) levels.push_back({std::move(relative), std::move(listed)});
    };
    enter(nullptr, start);
    while (!levels.empty()) {
        OpenLevel& level = levels.back();
        if (level.next == level.listed.subdirectories.size()) {
            levels.pop_back();
            continue;
        }
        auto child = level.relative / level.listed.subdirectories[level.next++];
        enter(level.listed.handle.is_open() ? &level.listed.handle : nullptr, std::move(child));
    }
}

// A share of the tree's work: one subtree to walk, or one folder found while
// the tree was split, to read alone.
struct TreePart {
    std::filesystem::path relative;
    bool walk = true;
};

// Splits the tree level by level until there are parts enough to keep
// `threads` threads busy, or the tree has no more levels to split.
std::vector<TreePart> split_tree(const std::filesystem::path& root, unsigned threads) {
    constexpr std::size_t parts_per_thread = 8;
    constexpr int deepest_split = 4;
    std::vector<TreePart> done;
    std::vector<std::filesystem::path> frontier{std::filesystem::path()};
    for (int depth = 0;
         depth < deepest_split && !frontier.empty() && (depth == 0 || frontier.size() < parts_per_thread * threads);
         ++depth) {
        std::vector<std::filesystem::path> next;
        for (const auto& relative : frontier) {
            const ListedDirectory listed =
                list_directory(nullptr, relative.empty() ? root : root / relative, package_file_name);
            if (listed.has_wanted) done.push_back({relative, false});
            for (const auto& name : listed.subdirectories) next.push_back(relative / name);
        }
        frontier = std::move(next);
    }
    for (auto& relative : frontier) done.push_back({std::move(relative), true});
    return done;
}

}  // namespace

Result<std::vector<TreePackage>> read_tree_packages(const std::filesystem::path& directory, unsigned threads) {
    try {
        if (const Status usable = require_scan_directory(directory); !usable) return usable.failure();
        threads = std::max(1u, threads);
        const auto parts = split_tree(directory, threads);
        std::vector<TreePackage> packages;
        std::vector<std::filesystem::path> folders;
        run_in_order<std::vector<TreePackage>>(
            parts.size(), threads,
            [&](std::size_t index) {
                std::vector<std::filesystem::path> found;
                if (parts[index].walk)
                    walk_subtree(directory, parts[index].relative, found);
                else
                    found.push_back(parts[index].relative);
                std::vector<TreePackage> read;
                // Found without following links to directories, so within the tree.
                for (const auto& folder : found)
                    read.push_back({relative_path_text(folder), read_package_folder(directory, folder, true)});
                return read;
            },
            [&](std::size_t, std::vector<TreePackage> read) {
                for (auto& package : read) {
                    folders.emplace_back(package.folder);
                    packages.push_back(std::move(package));
                }
            });
        // The parts come in the order the tree was split: the scan's order is by path.
        std::unordered_map<std::string, std::size_t, KeyedTextHash, std::equal_to<>> positions;
        for (std::size_t at = 0; at < packages.size(); ++at) positions.emplace(packages[at].folder, at);
        sort_paths(folders);
        std::vector<TreePackage> sorted;
        sorted.reserve(packages.size());
        for (const auto& folder : folders)
            sorted.push_back(std::move(packages[positions.at(relative_path_text(folder))]));
        return sorted;
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

Result<BuildChoices> list_build_choices(const std::filesystem::path& directory, unsigned threads) {
    auto packages = read_tree_packages(directory, threads);
    if (!packages) return packages.failure();
    try {
        BuildChoices choices;
        for (const TreePackage& package : *packages) {
            const PackageManifest& manifest = package.manifest;
            if (manifest.target_app || manifest.target_board)
                choices.targets.push_back(
                    {package.folder, manifest.target_app.value_or(""), manifest.target_board.value_or("")});
            const PackagePriority priority = priority_of_type(manifest.type);
            if (priority == PackagePriority::app) choices.apps.push_back(package.folder);
            if (priority == PackagePriority::bsp) choices.boards.push_back(package.folder);
        }
        return choices;
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

}  // namespace velmora
