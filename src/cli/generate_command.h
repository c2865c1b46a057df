#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

inline constexpr std::string_view generate_usage =
    "velmora-syscfg generate [--settings FILE] [--scan-dir DIR] [--target TARGET | --app APP --bsp BSP] "
    "[--form FORM] [--effective] [-o OUT]";

// `generate`: the header that "generate syscfg.h" makes from the state in a
// settings file (default: the one in the working directory), with its scan
// directory unless --scan-dir is given, written to OUT or standard output.
// With --effective, or when the settings file asks for it, the header holds
// every setting of the build with its effective value. With a target the
// build is the target's (see model_selected_build) and the header the whole
// build's; the settings file is read only when --settings names it, for its
// typed values, and the files are looked for below --scan-dir, else the
// settings file's scan directory, else the working directory.
// Each file's warning goes to standard error. Exits with exit_no_required_file
// or exit_no_settings when there is nothing to write, exit_failure when the
// settings file cannot be loaded or the header not written.
int run_generate(std::span<const std::string_view> arguments);

}  // namespace velmora::cli
