#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

inline constexpr std::string_view show_usage = "velmora-syscfg show [--wrap] FILE";

// `show FILE`: prints the reading of one syscfg.yml as JSON on standard
// output; with --wrap the descriptions are wrapped as the table shows them. Exits with exit_failure when the read fails, exit_usage for bad
// arguments, exit_ok for every other outcome.
int run_show(std::span<const std::string_view> arguments);

}  // namespace velmora::cli
