#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "common/result.h"
#include "model/build_model.h"
#include "state/app_state.h"

namespace velmora::cli {

// The options that name a build by its target instead of a settings file's
// marks, with their help.
inline constexpr std::string_view target_option = "--target";
inline constexpr std::string_view app_option = "--app";
inline constexpr std::string_view bsp_option = "--bsp";
inline constexpr OptionHelp target_option_help{
    "--target TARGET",
    "judge the build of this target (a folder relative to DIR) as mark-target finds its packages, in place of "
    "the settings file's marks; a --settings FILE given as well supplies only its typed values"};
inline constexpr OptionHelp app_option_help{"--app APP --bsp BSP",
                                            "the same for an app and a board, as mark-target takes them"};

// The target the options name; nothing without them. A failure, to report
// as a usage error, for --app without --bsp or --target with either.
Result<std::optional<BuildTarget>> build_target_option(const ParsedArguments& parsed);

// The build a command judges: the target's, with the typed values of
// `state` when given, or the files `state` marks 必须 (with the build's own
// settings of the target the marks were made by, as the window has them).
// A target's warnings (dependencies and APIs nothing provides) go to
// standard error. Fails when the target cannot be read or memory runs out.
Result<ChosenBuild> model_selected_build(const std::filesystem::path& scan_directory,
                                         const std::optional<BuildTarget>& target, const AppState* state);

}  // namespace velmora::cli
