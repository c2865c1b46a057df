/*
 * Maps a package type to its priority and back through one table; types not listed there become
 * lib.
 */
#include "model/package_priority.h"

namespace velmora {

PackagePriority priority_of_type(std::string_view type) {
    for (const PackagePriorityRow& row : package_priority_table)
        if (row.type == type) return row.priority;
    return PackagePriority::lib;
}

std::string_view priority_name(PackagePriority priority) {
    return package_priority_table[static_cast<std::size_t>(priority)].type;
}

}  // namespace velmora
