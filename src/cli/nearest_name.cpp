/*
 * Turns a mistyped option or subcommand name into an error message: nearest_name picks the closest
 * known name that is near enough, and unknown_name_message adds it as a suggestion when there is
 * one.
 */
#include "cli/nearest_name.h"

#include <algorithm>

#include "common/edit_distance.h"

namespace velmora::cli {

std::optional<std::string_view> nearest_name(std::string_view given, std::span<const std::string_view> known) {
    std::optional<std::string_view> best;
    std::size_t best_distance = 0;
    for (const std::string_view name : known) {
        const std::size_t distance = edit_distance(given, name);
        // A third of the longer name keeps "-x" from suggesting "-o".
        const std::size_t allowed = std::max<std::size_t>(1, std::max(given.size(), name.size()) / 3);
        if (distance > allowed) continue;
        // Only a strictly smaller distance replaces the pick, so of two equally close names the
        // one earlier in `known` wins.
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
    // Without a near name the message ends after the quoted name.
    if (const auto nearest = nearest_name(given, known)) message += " (did you mean '" + std::string(*nearest) + "'?)";
    return message;
}

}  // namespace velmora::cli
