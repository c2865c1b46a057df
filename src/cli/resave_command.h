#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

inline constexpr std::string_view resave_usage = "velmora-syscfg resave HEADER [--scan-dir DIR] [--form FORM] [-o OUT]";

// `resave HEADER`: what loading a header and saving it unedited does. The
// defaults are looked up below the working directory, then, for names not
// found there, below the --scan-dir directory, as the window looks below its
// scan directory; each setting's kind is inferred from its default's text. The
// header goes to OUT or standard output. Exits with exit_failure when the
// header cannot be read, DIR is no directory, the lookup fails or the write
// fails, exit_no_settings when the header holds no setting.
int run_resave(std::span<const std::string_view> arguments);

}  // namespace velmora::cli
