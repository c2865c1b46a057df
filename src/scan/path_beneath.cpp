/*
 * Resolves a relative path and its directory on disk and compares the two to tell inside from
 * outside.
 */
#include "scan/path_beneath.h"

#include <algorithm>
#include <system_error>

#include "scan/path_order.h"

namespace velmora {

PathBeneath resolve_beneath(const std::filesystem::path& directory, const std::filesystem::path& relative) {
    if (leaves_its_directory(relative)) return {PathBeneath::Kind::outside, {}};
    std::error_code error;
    const auto base = std::filesystem::canonical(directory, error);
    if (error) return {PathBeneath::Kind::missing, {}};
    auto target = std::filesystem::canonical(directory / relative, error);
    if (error) return {PathBeneath::Kind::missing, {}};
    // Component by component, so that "/tree-other" is not taken to be below "/tree".
    const auto [base_end, target_at] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    // The base must be used up: "/a/b" against "/a/b/c" is inside, while against "/a/x" the
    // comparison stops at "b", which is outside.
    if (base_end != base.end()) return {PathBeneath::Kind::outside, {}};
    return {PathBeneath::Kind::inside, std::move(target)};
}

}  // namespace velmora
