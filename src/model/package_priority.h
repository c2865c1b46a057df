#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

// How much a package's values weigh in a build, lowest first. Its `pkg.type`
// decides: "bsp", "unittest", "app" and "target" have their own priority;
// "lib", "sdk", "compiler", "transient", any other type and none are libraries.
enum class PackagePriority : std::uint8_t { lib, bsp, unittest, app, target };

PackagePriority priority_of_type(std::string_view type);

// The type that names a priority: "lib", "bsp", "unittest", "app", "target".
std::string_view priority_name(PackagePriority priority);

inline constexpr std::string_view package_file_name = "pkg.yml";

}  // namespace velmora
