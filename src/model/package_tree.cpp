/*
 * Finds the folders that hold a pkg.yml, sorts them and reads their manifests on several threads
 * into one ordered list. list_build_choices reduces that list to targets, apps and boards. Trouble
 * with one package's files stays in its manifest, while a failed search or an exception fails the
 * whole call.
 */
#include "model/package_tree.h"

#include <algorithm>

#include "common/ordered_parallel.h"
#include "model/package_priority.h"
#include "scan/path_order.h"
#include "scan/syscfg_search.h"

namespace velmora {

Result<std::vector<TreePackage>> read_tree_packages(const std::filesystem::path& directory, unsigned threads) {
    try {
        if (const Status usable = require_scan_directory(directory); !usable) return usable.failure();
        // Zero means one thread here, not one per core as in find_config_descriptions.
        threads = std::max(1u, threads);
        // The scan's own search, for pkg.yml: links to directories are not
        // followed, so every folder found lies within the tree.
        auto found = find_files_named(directory, package_file_name, {.threads = threads});
        if (!found) return found.failure();
        std::vector<std::filesystem::path> folders;
        folders.reserve(found->size());
        for (const auto& file : *found) folders.push_back(file.parent_path());
        // Sorted before reading, since a folder's index decides its package's place in the result.
        sort_paths(folders);
        std::vector<TreePackage> packages;
        packages.reserve(folders.size());
        run_in_order<TreePackage>(
            folders.size(), threads,
            [&](std::size_t index) {
                return TreePackage{relative_path_text(folders[index]),
                                   read_package_folder(directory, folders[index], true)};
            },
            [&](std::size_t, TreePackage package) { packages.push_back(std::move(package)); });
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
            // No type test is needed: the manifests were read by type, so these members are set
            // only for a package of type "target". One that names only an app is listed with an
            // empty board.
            if (manifest.target_app || manifest.target_board)
                choices.targets.push_back(
                    {package.folder, manifest.target_app.value_or(""), manifest.target_board.value_or("")});
            if (manifest.priority == PackagePriority::app) choices.apps.push_back(package.folder);
            if (manifest.priority == PackagePriority::bsp) choices.boards.push_back(package.folder);
        }
        return choices;
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

}  // namespace velmora
