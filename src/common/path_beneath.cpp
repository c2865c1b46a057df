#include "common/path_beneath.h"

#include <algorithm>
#include <system_error>

namespace velmora {

namespace {

// Component by component, so that "/tree-other" is not taken to be below "/tree".
bool starts_with_components(const std::filesystem::path& path, const std::filesystem::path& base) {
    const auto [base_end, path_at] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
    return base_end == base.end();
}

}  // namespace

bool lies_within(const std::filesystem::path& directory, const std::filesystem::path& base) {
    std::error_code error;
    const auto resolved_base = std::filesystem::weakly_canonical(std::filesystem::absolute(base, error), error);
    if (error) return false;
    auto resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(directory, error), error);
    if (error) return false;
    // A trailing separator leaves an empty last component behind.
    if (!resolved.has_filename()) resolved = resolved.parent_path();
    const auto base_path = resolved_base.has_filename() ? resolved_base : resolved_base.parent_path();
    return starts_with_components(resolved, base_path);
}

}  // namespace velmora
