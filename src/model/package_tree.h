#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "model/package_manifest.h"

namespace velmora {

// A package found in a tree: its folder relative to the tree, in the scan's
// form of relative paths, and what its files say.
struct TreePackage {
    std::string folder;
    PackageManifest manifest;
};

// Every folder with a pkg.yml in `directory` and below it (the tree's own
// folder included), in the scan's path order, each read once on `threads`
// threads: target.yml only for a package of type "target", bsp.yml only for
// a "bsp". The tree is searched as the scan searches it (links to directories
// are not followed; a directory that may not be listed is passed over). Fails
// when `directory` is missing or no directory, when the search fails as a scan
// would, or when memory runs out.
Result<std::vector<TreePackage>> read_tree_packages(const std::filesystem::path& directory, unsigned threads = 1);

// A target of a tree: its folder, and the app and board its target.yml names,
// as written.
struct TargetListing {
    std::string name;
    std::string app;
    std::string board;
};

// What a build can be made from: the targets (packages of type "target"
// whose target.yml names an app or a board), apps ("pkg.type: app") and boards
// ("pkg.type: bsp") of a tree, each in the scan's path order.
struct BuildChoices {
    std::vector<TargetListing> targets;
    std::vector<std::string> apps;
    std::vector<std::string> boards;
};

// Lists the targets, apps and boards in `directory` and below it; fails as
// read_tree_packages does.
Result<BuildChoices> list_build_choices(const std::filesystem::path& directory, unsigned threads = 1);

}  // namespace velmora
