#include "build/package_tree.h"

#include <algorithm>
#include <system_error>

#include "build/package_priority.h"
#include "common/directory_listing.h"
#include "common/ordered_parallel.h"
#include "scan/path_order.h"
#include "scan/syscfg_search.h"

namespace velmora {
namespace {

// The folders with a pkg.yml, depth first without recursion so that a deep
// tree cannot exhaust the stack.
std::vector<std::filesystem::path> package_folders(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> found;
    std::vector<std::filesystem::path> pending{std::filesystem::path()};
    while (!pending.empty()) {
        std::filesystem::path relative = std::move(pending.back());
        pending.pop_back();
        const ListedDirectory listed =
            list_directory(nullptr, relative.empty() ? root : root / relative, package_file_name);
        // A folder that may not be listed is passed over, as the scan passes it over.
        if (listed.error && !listed.failed_testing) continue;
        if (listed.has_wanted) found.push_back(relative);
        for (auto name = listed.subdirectories.rbegin(); name != listed.subdirectories.rend(); ++name)
            pending.push_back(relative / *name);
    }
    sort_paths(found);
    return found;
}

}  // namespace

Result<std::vector<TreePackage>> read_tree_packages(const std::filesystem::path& directory, unsigned threads) {
    try {
        if (const Status usable = require_scan_directory(directory); !usable) return usable.failure();
        const auto folders = package_folders(directory);
        std::vector<TreePackage> packages;
        packages.reserve(folders.size());
        run_in_order<PackageManifest>(
            folders.size(), std::max(1u, threads),
            [&](std::size_t index) {
                // Found without following links to directories, so within the tree.
                return read_package_folder(directory, folders[index]);
            },
            [&](std::size_t index, PackageManifest manifest) {
                packages.push_back({relative_path_text(folders[index]), std::move(manifest)});
            });
        return packages;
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
