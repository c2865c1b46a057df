#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

inline constexpr std::string_view check_usage = "velmora-syscfg check DIR [--settings FILE] [--strict]";

// `check DIR [--settings FILE] [--strict]`: prints the problems of the tree
// below DIR and, with FILE, of the build of the files it marks required, as
// JSON. Exits exit_problems_found when there is an error (with --strict, any
// problem), 0 otherwise.
int run_check(std::span<const std::string_view> arguments);

}  // namespace velmora::cli
