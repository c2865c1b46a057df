#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "definitions/problem.h"
#include "model/build_model.h"
#include "state/app_state.h"

namespace velmora::cli {

inline constexpr std::string_view check_usage =
    "velmora-syscfg check DIR [--settings FILE] [--target TARGET | --app APP --bsp BSP] [--strict]";

// `check DIR [--settings FILE] [--target TARGET | --app APP --bsp BSP]
// [--strict]`: prints the problems of the tree below DIR and, with FILE or a
// target, of that build (see model_selected_build), as JSON. Exits
// exit_problems_found when there is an error (with --strict, any problem),
// 0 otherwise.
int run_check(std::span<const std::string_view> arguments);

// The tree below a directory as `check` judges it: with a settings state, the
// model of the build it describes, read once, and the problems of both.
struct CheckedTree {
    std::optional<ChosenBuild> build;
    std::vector<DefinitionProblem> problems;
};

// Checks the tree and, when given, the build, on every core. Fails when the
// tree cannot be searched or memory runs out.
Result<CheckedTree> check_tree(const std::filesystem::path& scan_directory, std::optional<ChosenBuild> build);

// The exit status a check ends with: exit_problems_found when its problems
// fail it (see problems_fail), exit_ok otherwise.
int check_status(const CheckedTree& checked, bool strict);

}  // namespace velmora::cli
