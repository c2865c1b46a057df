#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "state/app_state.h"

namespace velmora {

// The kinds of problem a check finds, as the JSON and the window name them.
namespace problem_kind {
inline constexpr std::string_view misspelt_key = "misspelt_key";
inline constexpr std::string_view duplicate_name = "duplicate_name";
inline constexpr std::string_view value_outside = "value_outside";
inline constexpr std::string_view unknown_restriction = "unknown_restriction";
inline constexpr std::string_view unreadable = "unreadable";
}  // namespace problem_kind

// One problem of a tree's definitions or of the overrides stored for them.
struct DefinitionProblem {
    std::string_view kind;
    std::string rel_path;    // the file; for a duplicate name, the first that defines it
    std::string setting;     // empty for a file that cannot be read
    std::string detail;      // the misspelt key, the override value, the unknown name, the error
    std::string suggestion;  // the known key, the allowed values, the other files
};

// Reads every syscfg.yml below `scan_directory` (in the scan's order, on
// `threads` threads) and finds: definition keys that look like a misspelt
// known key, names defined in more than one file, overrides in
// `configurations` outside their definition's choices or range, restrictions
// naming a setting defined nowhere, and files that fail to read. Fails only
// when the tree cannot be searched.
Result<std::vector<DefinitionProblem>> check_definitions(const std::filesystem::path& scan_directory,
                                                         const Json& configurations, unsigned threads = 1);

}  // namespace velmora
