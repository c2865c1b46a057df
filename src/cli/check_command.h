#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

inline constexpr std::string_view check_usage = "velmora-syscfg check DIR [--settings FILE]";

// `check DIR [--settings FILE]`: prints the problems of the definitions below
// DIR, and of the override values FILE stores for them, as JSON. Exits 0 when
// there are none, exit_problems_found when there are.
int run_check(std::span<const std::string_view> arguments);

}  // namespace velmora::cli
