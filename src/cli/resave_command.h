#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

inline constexpr std::string_view resave_usage =
    "velmora-syscfg resave HEADER [--settings FILE] [--scan-dir DIR] [--form FORM] [-o OUT]";

// `resave HEADER`: what loading a header and saving it unedited does. The
// defaults are looked up below the working directory, then, for names not
// found there, below the --scan-dir directory (else the scan directory of the
// --settings file), as the window looks below its scan directory; each
// setting's kind is inferred from its default's text. The header's choice
// macros follow their settings; in the firmware form a setting without them
// takes its definition's from the build of the files --settings marks 必须.
// The header goes to OUT or standard output. Exits with exit_failure when the
// header or the settings file cannot be read, DIR is no directory, the lookup
// fails or the write fails, exit_no_settings when the header holds no setting.
int run_resave(std::span<const std::string_view> arguments);

}  // namespace velmora::cli
