#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora::cli {

// The known name closest to a mistyped `given` by edit distance (insertions,
// deletions, substitutions, swaps of neighbours), when one is close enough to
// be a slip: at most a third of the longer name, and at least one edit.
std::optional<std::string_view> nearest_name(std::string_view given, std::span<const std::string_view> known);

// "unknown option '--wrp' (did you mean '--wrap'?)"; `what` is "option" or
// "subcommand".
std::string unknown_name_message(std::string_view what, std::string_view given,
                                 std::span<const std::string_view> known);

}  // namespace velmora::cli
