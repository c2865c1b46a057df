#pragma once

#include <filesystem>

#include "common/result.h"
#include "state/app_state.h"

namespace velmora::cli {

// The state as the program would have it after reading the settings file at
// start. Unlike the program, a settings file that cannot be taken whole ends
// the command: CI must not act on half a state.
Result<AppState> load_settings_state(const std::filesystem::path& settings_path);

}  // namespace velmora::cli
