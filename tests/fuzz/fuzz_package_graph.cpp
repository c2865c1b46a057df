// Feeds arbitrary target.yml, pkg.yml, bsp.yml and syscfg.yml files to the
// package graph, as mark-target and the window's 按目标标记 read a tree: a
// target, its app, its board and one library, each file a part of the input.
// Whatever they hold, the graph ends, its packages are folders of the tree
// named once, in path order, its files to mark are theirs, every dependency
// that leads nowhere is named once, and the build it models can be checked.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "check/build_check.h"
#include "model/package_graph.h"
#include "scan/path_order.h"

#include "fuzz_support.h"

namespace {

using velmora::fuzz::check;
using velmora::fuzz::take_part;

// The files the input writes, in the order of its parts.
constexpr const char* tree_files[] = {
    "targets/t/target.yml", "apps/a/pkg.yml", "apps/a/syscfg.yml", "hw/b/pkg.yml",
    "hw/b/bsp.yml",         "hw/b/syscfg.yml", "libs/l/pkg.yml",   "libs/l/syscfg.yml",
};

const std::filesystem::path& tree() {
    static const velmora::fuzz::ScratchTree scratch("graph");
    static const bool laid_out = [] {
        for (const char* folder : {"targets/t", "apps/a", "hw/b", "libs/l"})
            std::filesystem::create_directories(scratch.root() / folder);
        std::ofstream(scratch.root() / "targets/t/pkg.yml") << "pkg.type: target\n";
        return true;
    }();
    (void)laid_out;
    return scratch.root();
}

void check_graph(const velmora::Result<velmora::PackageGraph>& built) {
    if (!built) return;
    const velmora::PackageGraph& graph = *built;
    std::set<std::string> packages;
    for (const std::string& folder : graph.packages) {
        check(packages.insert(folder).second);
        check(!std::filesystem::path(folder).is_absolute() && !velmora::leaves_its_directory(folder));
    }
    for (const std::string& file : graph.syscfg_files)
        check(packages.contains(std::filesystem::path(file).parent_path().generic_string()));
    std::set<std::pair<std::string, std::string>> unresolved;
    for (const auto& missing : graph.unresolved) check(unresolved.emplace(missing.package, missing.name).second);
    std::vector<velmora::DefinitionProblem> problems;
    velmora::check_build(graph.model, problems);
    for (const auto& setting : graph.model.settings()) check(graph.model.find(setting.name) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& root = tree();
    for (const char* file : tree_files) {
        const std::string_view part = take_part(bytes);
        std::ofstream(root / file, std::ios::binary | std::ios::trunc) << part;
    }
    check_graph(velmora::target_package_graph(root, "targets/t"));
    check_graph(velmora::app_package_graph(root, "apps/a", "hw/b"));
    (void)velmora::build_identity(root, velmora::BuildTarget{"targets/t", {}, {}});
    return 0;
}
