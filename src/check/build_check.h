#pragma once

#include <string>
#include <vector>

#include "definitions/problem.h"
#include "definitions/syscfg_blocks.h"
#include "model/build_model.h"
#include "state/user_choices.h"

// The parts of the check that judge the build a settings file describes.
namespace velmora {

// Adds the build's problems to `problems`: the model's own (names defined
// twice, ambiguous values, priority violations, values for names nothing
// defines, a build that does not settle), typed values outside their rules,
// empty $notnull values and restrictions that do not hold (an expression only
// while its own setting is on), each judged on the values the build gives;
// task priorities over the highest or given twice; values set for deprecated
// or defunct settings, and experimental settings turned on.
void check_build(const BuildModel& model, std::vector<DefinitionProblem>& problems);

// Adds a stale_override for each record of the file that makes a setting
// required or holds a value, where no definitions block of the file defines that setting
// any more.
void check_stale_overrides(const SyscfgBlocks& blocks, const FileChoices& choices,
                           std::vector<DefinitionProblem>& problems);

}  // namespace velmora
