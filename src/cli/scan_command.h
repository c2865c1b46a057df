#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

inline constexpr std::string_view scan_usage = "velmora-syscfg scan DIR";

// `scan DIR`: prints the files a scan of DIR lists, in the list's order, with
// the number of found paths. A failed search exits with exit_failure.
int run_scan(std::span<const std::string_view> arguments);

}  // namespace velmora::cli
