/*
 * Finds a package's type in its pkg.yml and ranks it for the build. read_package_type fetches the
 * file's bytes and hands them to package_type_of, which parses them and passes the type's text to
 * priority_of_type. A file that cannot be read or parsed gives a result with `failure` set and the
 * priority left at lib.
 */
#include "build/package_priority.h"

#include "common/path_beneath.h"
#include "yaml/yaml_composer.h"

namespace velmora {
namespace {

constexpr std::string_view type_key = "pkg.type";

}  // namespace

// The match is exact and case-sensitive: "app" gives app, while "App" or an empty text falls
// through to lib.
PackagePriority priority_of_type(std::string_view type) {
    if (type == "bsp") return PackagePriority::bsp;
    if (type == "unittest") return PackagePriority::unittest;
    if (type == "app") return PackagePriority::app;
    if (type == "target") return PackagePriority::target;
    return PackagePriority::lib;
}

std::string_view priority_name(PackagePriority priority) {
    switch (priority) {
        case PackagePriority::lib: return "lib";
        case PackagePriority::bsp: return "bsp";
        case PackagePriority::unittest: return "unittest";
        case PackagePriority::app: return "app";
        case PackagePriority::target: return "target";
    }
    return "lib";
}

PackageType package_type_of(std::string_view bytes) {
    PackageType package;
    try {
        const auto document = load_yaml_document(bytes, tree_read_options);
        if (!document) {
            package.failure = document.error();
            return package;
        }
        const YamlMapping* top = document->root.as_mapping();
        // An empty file or a top-level list has no keys to search, so it counts as a library
        // without failure.
        if (!top || document->root.kind() != YamlKind::mapping) return package;
        // A key with no value counts as absent: `pkg.type:` leaves the type empty and the priority
        // lib, while `pkg.type: bsp` sets both to bsp.
        if (const YamlValue* type = top->find(type_key); type && type->kind() != YamlKind::null) {
            package.type = value_text(*type);
            package.priority = priority_of_type(package.type);
        }
    } catch (const std::exception& error) {
        package.failure = failure_of(error).description;
    }
    return package;
}

PackageType read_package_type(const std::filesystem::path& tree, const std::filesystem::path& folder) {
    const FileBeneath file = read_file_beneath(tree, folder / package_file_name);
    switch (file.kind) {
        case PathBeneath::Kind::missing:
            return {};
        case PathBeneath::Kind::outside:
            return PackageType{{}, PackagePriority::lib, std::string(leads_out_of_scan_directory)};
        case PathBeneath::Kind::inside:
            break;
    }
    if (!file.bytes) return PackageType{{}, PackagePriority::lib, file.bytes.error()};
    return package_type_of(*file.bytes);
}

}  // namespace velmora
