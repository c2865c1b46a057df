#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

inline constexpr std::string_view mark_target_usage =
    "velmora-syscfg mark-target DIR [TARGET] [--app APP --bsp BSP] --settings FILE";

// `mark-target DIR TARGET --settings FILE`, or `--app APP --bsp BSP` in place
// of TARGET: marks the syscfg.yml files of the target's build 必须 in FILE and
// clears the mark of every other file, prints the build's packages and files
// as JSON, and names dependencies that lead nowhere and APIs nothing provides
// as warnings.
int run_mark_target(std::span<const std::string_view> arguments);

}  // namespace velmora::cli
