#pragma once

#include <vector>

#include "definitions/problem.h"
#include "state/app_state.h"

namespace velmora::cli {

// The problems as `check` prints them: kind, severity and file of each, and
// its setting, detail, suggestion and line where it has them.
Json problems_json(const std::vector<DefinitionProblem>& problems);

}  // namespace velmora::cli
