#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/expression.h"
#include "model/package_priority.h"

namespace velmora {

inline constexpr std::string_view target_file_name = "target.yml";
inline constexpr std::string_view board_file_name = "bsp.yml";

// Dependencies that join a build only while their condition holds
// ("pkg.deps.COND").
struct ConditionalDependencies {
    std::string condition;             // as written in the key
    std::optional<Expression> parsed;  // nothing when the condition cannot be read
    std::vector<std::string> names;
};

// What a package's folder says of its place in a build: its pkg.yml, and the
// target.yml of a target and the bsp.yml of a board beside it.
struct PackageManifest {
    std::string type;                                               // "pkg.type" as written; empty when absent
    PackagePriority priority = PackagePriority::lib;                // what `type` weighs in a build
    std::vector<std::string> dependencies;                          // "pkg.deps", in written order
    std::vector<ConditionalDependencies> conditional_dependencies;  // in document order
    std::vector<std::string> apis;                                  // "pkg.apis": provided
    std::vector<std::string> required_apis;                         // "pkg.req_apis"
    // target.yml's "target.app" and "target.bsp"; bsp.yml's "bsp.compiler"
    // and "bsp.arch".
    std::optional<std::string> target_app;
    std::optional<std::string> target_board;
    std::optional<std::string> board_compiler;
    std::optional<std::string> board_arch;
    // Why parts could not be read: a file that cannot be read, a condition
    // that cannot be parsed. What could be read is still there.
    std::vector<std::string> failures;
    // Why the pkg.yml itself could not be read, in the reader's own words
    // (it is among `failures` too); the package then weighs as a library.
    std::optional<std::string> package_file_failure;
};

// Reads the bytes of a pkg.yml into `manifest`. A list or one text is taken
// for each list member; a document that is not a mapping says nothing.
void read_package_manifest(std::string_view bytes, PackageManifest& manifest);

// Reads the pkg.yml of `folder`, relative to `tree`, as read_package_folder
// does, and nothing else: no pkg.yml is a library's manifest.
PackageManifest read_package_file(const std::filesystem::path& tree, const std::filesystem::path& folder);

// Reads the pkg.yml, target.yml and bsp.yml of `folder`, relative to `tree`
// and known to lie within it even through links, by the YAML reader and its
// limits. A file that is a link leading out of the tree is not read. With
// `by_type`, target.yml is read only for a package of type "target" and
// bsp.yml only for a "bsp": a walk through a large tree saves looking for them
// in every folder. Never fails: what cannot be read is named in `failures`.
PackageManifest read_package_folder(const std::filesystem::path& tree, const std::filesystem::path& folder,
                                    bool by_type = false);

}  // namespace velmora
