#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

inline constexpr std::string_view find_usage = "velmora-syscfg find DIR PATTERN [--settings FILE]";

// `find DIR PATTERN`: scans DIR and prints the settings whose name, or else
// whose description, contains PATTERN, as the window's finder lists them,
// each with the files defining its name and the places setting its value;
// with --settings, whether the name is a conflict of the build that file
// describes. A failed search or settings file exits with exit_failure; no hit
// is an empty list.
int run_find(std::span<const std::string_view> arguments);

}  // namespace velmora::cli
