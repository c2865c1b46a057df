#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

inline constexpr std::string_view find_usage = "velmora-syscfg find DIR PATTERN";

// `find DIR PATTERN`: scans DIR and prints the settings whose name, or else
// whose description, contains PATTERN, as the window's finder lists them. A
// failed search exits with exit_failure; no hit is an empty list.
int run_find(std::span<const std::string_view> arguments);

}  // namespace velmora::cli
