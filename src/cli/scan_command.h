#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "scan/file_scan.h"

namespace velmora::cli {

inline constexpr std::string_view scan_usage = "velmora-syscfg scan DIR";

// `scan DIR`: prints the files a scan of DIR lists, in the list's order, with
// the number of found paths. A failed search exits with exit_failure.
int run_scan(std::span<const std::string_view> arguments);

// Scans `directory` on every core, with the find index when asked; a failed
// search is reported on standard error and gives nothing.
std::optional<ScanResult> scan_on_every_core(std::string_view directory, bool find_index);

}  // namespace velmora::cli
