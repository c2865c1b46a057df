#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "model/build_model.h"
#include "state/app_state.h"
#include "state/build_target.h"

namespace velmora {

// A dependency that names no package of the tree, and the package that names it.
struct UnresolvedDependency {
    std::string package;  // the naming package's folder
    std::string name;     // as written

    friend bool operator==(const UnresolvedDependency&, const UnresolvedDependency&) = default;
};

// Another name that led to a package of the build: a link in the tree
// (`libs/alias -> real`, `repos/self -> ..`) names one folder twice.
struct PackageAlias {
    std::string package;  // the name the build holds it under: the first that reached it
    std::string name;     // the other name, as resolved

    friend bool operator==(const PackageAlias&, const PackageAlias&) = default;
};

// An API packages of the build require and none of its packages provides.
struct UnprovidedApi {
    std::string api;
    std::vector<std::string> required_by;  // folders of the build's packages, in their order
    std::vector<std::string> providers;    // folders of the tree whose pkg.apis name it, in path order
};

// A part of a package's files the graph could not read.
struct PackageReadFailure {
    std::string package;  // its folder
    std::string error;
};

// The packages of one build, found with the values that decide their
// conditional dependencies.
struct PackageGraph {
    // Folders relative to the scan directory, in the scan's form and path order.
    std::vector<std::string> packages;
    // The syscfg.yml of each package that has one, in the same order and in
    // the form of the file statuses' keys: the files to mark 必须.
    std::vector<std::string> syscfg_files;
    std::vector<UnresolvedDependency> unresolved;  // in the order the packages name them
    // A package is its real folder, held once: the other names that led to one.
    std::vector<PackageAlias> aliases;
    std::vector<UnprovidedApi> unprovided_apis;    // in the order the packages require them
    std::vector<PackageReadFailure> read_failures;
    // What target.yml leaves out that a build usually has: "target.app" for a
    // unit-test target, which names only a board and a compiler.
    std::vector<std::string> missing_parts;
    // The build of `syscfg_files`, whose values decided the conditions, with
    // the settings the build defines for its target, app and board.
    BuildModel model;
    // How many times the values were computed; `settled` is false when the
    // packages still changed after build_max_rounds, and the last set is kept.
    std::size_t rounds = 0;
    bool settled = true;
    // When the packages never settle: those that came or went in the last
    // round, in path order. The model then holds an unsettled_build problem
    // naming them.
    std::vector<std::string> changing_packages;
};

struct PackageGraphOptions {
    // The user's records by file, as the settings file keeps them: a typed
    // value of a marked setting counts in conditions as in any build.
    const Json* configurations = nullptr;
    unsigned threads = 1;
    // Whether an API nothing in the build provides is looked for in the whole
    // tree, to name the packages that could: a job that only wants the build
    // is spared reading every pkg.yml.
    bool find_api_providers = true;
};

// The build of the target at `target` (a folder relative to `scan_directory`
// holding target.yml): the target, the app and board its target.yml names,
// the board's compiler (bsp.yml), and every package they depend on, through
// "pkg.deps" and every "pkg.deps.COND" whose condition holds for the build's
// values. Packages and values are computed again until they settle. Fails
// when the target has no pkg.yml, no target.yml naming a board, or leads out
// of the tree, and when memory runs out; a target without an app (a
// unit-test target: a board and a compiler), dependencies that name no
// package and APIs nothing provides are part of the result.
Result<PackageGraph> target_package_graph(const std::filesystem::path& scan_directory, std::string_view target,
                                          const PackageGraphOptions& options = {});

// The same build without a target: from an app and a board, each a folder
// relative to `scan_directory` or a name ("@REPO/path"). Fails when either
// is no package of the tree.
Result<PackageGraph> app_package_graph(const std::filesystem::path& scan_directory, std::string_view app,
                                       std::string_view board, const PackageGraphOptions& options = {});

// The problem of a graph whose packages never settle: unsettled_build, its
// rounds as detail and the packages that come and go as suggestion.
DefinitionProblem unsettled_packages_problem(const PackageGraph& graph);

// The graph of the build `marked` names: a target, or an app and a board.
Result<PackageGraph> build_target_graph(const std::filesystem::path& scan_directory, const BuildTarget& marked,
                                        const PackageGraphOptions& options = {});

// The build of a graph as every job reads it: its files marked 必须, the
// typed values of `configurations` (the settings file's records, or null),
// and the graph's model, which the graph gives up.
ChosenBuild chosen_build_of(PackageGraph& graph, const Json& configurations);

// What the build `marked` names knows of itself (see BuildIdentity): its
// target, app and board as far as they resolve, and the board's bsp.arch,
// read from target.yml and bsp.yml; empty for none. Never fails.
BuildIdentity build_identity(const std::filesystem::path& scan_directory, const std::optional<BuildTarget>& marked);

}  // namespace velmora
