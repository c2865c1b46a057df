#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace velmora {

// How much a package's values weigh in a build, lowest first. Its `pkg.type`
// decides: "bsp", "unittest", "app" and "target" have their own priority;
// "lib", "sdk", "compiler", "transient", any other type and none are libraries.
enum class PackagePriority : std::uint8_t { lib, bsp, unittest, app, target };

struct PackagePriorityRow {
    PackagePriority priority;
    std::string_view type;  // the `pkg.type` that has it, and its name in JSON
};

// One row per priority, in the order of PackagePriority.
inline constexpr PackagePriorityRow package_priority_table[] = {
    {PackagePriority::lib, "lib"},   {PackagePriority::bsp, "bsp"},       {PackagePriority::unittest, "unittest"},
    {PackagePriority::app, "app"},   {PackagePriority::target, "target"},
};
static_assert(std::size(package_priority_table) == 5 && package_priority_table[4].priority == PackagePriority::target,
              "package_priority_table has one row per PackagePriority, in its order");

PackagePriority priority_of_type(std::string_view type);

// The type that names a priority: "lib", "bsp", "unittest", "app", "target".
std::string_view priority_name(PackagePriority priority);

inline constexpr std::string_view package_file_name = "pkg.yml";

}  // namespace velmora
