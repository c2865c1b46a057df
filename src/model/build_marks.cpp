/*
 * Moves the required mark to a build's files in two passes: the first unsets marked files outside
 * the build, the second marks those still lacking it, and both record what they changed.
 */
#include "model/build_marks.h"

#include <unordered_set>

#include "common/keyed_hash.h"

namespace velmora {

Result<MarkChanges> mark_build_files(Json& file_status, const std::vector<std::string>& files) {
    if (!file_status.is_object()) return Failure{"\"file_status\" is not an object"};
    try {
        const std::unordered_set<std::string, KeyedTextHash, std::equal_to<>> in_build(files.begin(), files.end());
        MarkChanges changes;
        for (auto& [rel_path, status] : file_status.items())
            if (is_required_status(status) && !in_build.contains(rel_path)) {
                changes.cleared.push_back(rel_path);
                status = file_status_text::unset;
            }
        for (const std::string& file : files) {
            Json& status = file_status[file];
            // A file listed twice is already marked at its second turn, so it is reported once.
            if (is_required_status(status)) continue;
            changes.newly_marked.push_back(file);
            status = file_status_text::required;
        }
        return changes;
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

}  // namespace velmora
