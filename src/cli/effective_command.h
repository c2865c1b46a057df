#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

inline constexpr std::string_view effective_usage =
    "velmora-syscfg effective DIR [--settings FILE] [--target TARGET | --app APP --bsp BSP] [--strict]";

// `effective DIR ...`: prints every setting of the build FILE or the target
// names (see model_selected_build) below DIR with the value the build gives
// it, where that value comes from and every value given before it, and the
// problems `check` finds in it, as JSON. Exits as `check` does.
int run_effective(std::span<const std::string_view> arguments);

}  // namespace velmora::cli
