#pragma once

#include <functional>

#include "common/result.h"

namespace velmora {

// The jobs that read on a worker behind the busy dialog, one at a time.
enum class BackgroundJob { scan, header_load, check, file_load, build_choices, target_marking };

// What a job's worker hands back: the step that shows its result on the
// event loop, or the failure's own description.
using ShowJobResult = std::function<void()>;
using JobResult = Result<ShowJobResult>;

}  // namespace velmora
