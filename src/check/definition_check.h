#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "definitions/problem.h"
#include "model/build_model.h"
#include "state/user_choices.h"

namespace velmora {

// Reads every syscfg.yml below `scan_directory` (in the scan's order, on
// `threads` threads) and finds what is wrong in any build: files that fail
// to read, misspelt and repeated keys, definitions that are no mapping,
// restrictions that cannot be read or name a setting defined nowhere, and
// defaults outside their own choices or range. With `build`, also what is
// wrong in that build (see check_build) and overrides of settings their file
// no longer defines; then a file outside the build that cannot be read is
// only a warning. Errors come first, then warnings, each in the order of the
// files. Fails only when the tree cannot be searched.
Result<std::vector<DefinitionProblem>> check_definitions(const std::filesystem::path& scan_directory,
                                                         const ChosenBuild* build = nullptr,
                                                         unsigned threads = 1);

// Whether the problems stop a check: any error, or with `strict` any problem.
// With `build`, only the problems of the build decide: its own, and those of
// its files.
bool problems_fail(const std::vector<DefinitionProblem>& problems, bool strict, const BuildModel* build = nullptr);

// Whether a problem belongs to the build: found in judging the build, or of
// one of its files.
bool is_build_problem(const DefinitionProblem& problem, const BuildModel& build);

}  // namespace velmora
