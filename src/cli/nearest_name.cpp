#include "cli/nearest_name.h"

#include <algorithm>
#include <vector>

namespace velmora::cli {
namespace {

// Optimal string alignment distance over bytes; names here are ASCII.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    const std::size_t columns = b.size() + 1;
    std::vector<std::size_t> d((a.size() + 1) * columns);
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * columns + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(a.size(), b.size());
}

}  // namespace

std::optional<std::string_view> nearest_name(std::string_view given, std::span<const std::string_view> known) {
    std::optional<std::string_view> best;
    std::size_t best_distance = 0;
    for (const std::string_view name : known) {
        const std::size_t distance = edit_distance(given, name);
        // A third of the longer name keeps "-x" from suggesting "-o".
        const std::size_t allowed = std::max<std::size_t>(1, std::max(given.size(), name.size()) / 3);
        if (distance > allowed) continue;
        if (!best || distance < best_distance) {
            best = name;
            best_distance = distance;
        }
    }
    return best;
}

std::string unknown_name_message(std::string_view what, std::string_view given,
                                 std::span<const std::string_view> known) {
    std::string message = "unknown " + std::string(what) + " '" + std::string(given) + "'";
    if (const auto nearest = nearest_name(given, known)) message += " (did you mean '" + std::string(*nearest) + "'?)";
    return message;
}

}  // namespace velmora::cli
