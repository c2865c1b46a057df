#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "common/result.h"
#include "state/app_state.h"

namespace velmora::cli {

// The state as the program would have it after reading the settings file at
// start. Unlike the program, a settings file that cannot be taken whole ends
// the command: CI must not act on half a state.
Result<AppState> load_settings_state(const std::filesystem::path& settings_path);

// The state of the settings file `--settings` names, or nothing when the
// option is not given; a failure when it is given but cannot be loaded.
Result<std::optional<AppState>> optional_settings_state(std::optional<std::string_view> settings_option);

}  // namespace velmora::cli
