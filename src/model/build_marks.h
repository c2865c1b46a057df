#pragma once

#include <string>
#include <vector>

#include "common/result.h"
#include "state/app_state.h"

namespace velmora {

// What marking a build's files changed in the file statuses.
struct MarkChanges {
    std::vector<std::string> newly_marked;  // files not marked 必须 before, in the build's order
    std::vector<std::string> cleared;       // files marked 必须 before and outside the build, in stored order
    bool changed() const { return !newly_marked.empty() || !cleared.empty(); }
};

// Makes `files` the files marked 必须 in `file_status` (a map of relative path
// to status text): each is marked 必须, and every other file marked 必须 is
// marked 未设置, as clearing a mark in the window stores it. An entry that is
// there keeps its place, a new one goes to the end; every other entry stays
// as it is. Fails, changing nothing, when `file_status` is not an object.
Result<MarkChanges> mark_build_files(Json& file_status, const std::vector<std::string>& files);

}  // namespace velmora
