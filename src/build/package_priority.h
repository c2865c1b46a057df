#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// How much a package's values weigh in a build, lowest first. Its `pkg.type`
// decides: "bsp", "unittest", "app" and "target" have their own priority;
// "lib", "sdk", "compiler", "transient", any other type and none are libraries.
enum class PackagePriority : std::uint8_t { lib, bsp, unittest, app, target };

PackagePriority priority_of_type(std::string_view type);

// The type that names a priority: "lib", "bsp", "unittest", "app", "target".
std::string_view priority_name(PackagePriority priority);

// What a package's pkg.yml says of its type.
struct PackageType {
    std::string type;  // "pkg.type" as written; empty when absent
    PackagePriority priority = PackagePriority::lib;
    // The pkg.yml could not be read (it then counts as a library).
    std::optional<std::string> failure;
};

inline constexpr std::string_view package_file_name = "pkg.yml";

// Reads the pkg.yml in the package folder `folder` below `tree` (see
// read_file_beneath) by the YAML reader and its limits. No file is a library
// without failure; one that leads out of the tree is not read and a failure.
PackageType read_package_type(const std::filesystem::path& tree, const std::filesystem::path& folder);

// The same for the bytes of a pkg.yml.
PackageType package_type_of(std::string_view bytes);

}  // namespace velmora
