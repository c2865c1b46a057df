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
// Of the tree: wrong in any build.
inline constexpr std::string_view unreadable = "unreadable";
inline constexpr std::string_view misspelt_key = "misspelt_key";
inline constexpr std::string_view duplicate_key = "duplicate_key";
inline constexpr std::string_view not_a_definition = "not_a_definition";
inline constexpr std::string_view unparsable_restriction = "unparsable_restriction";
inline constexpr std::string_view unknown_restriction = "unknown_restriction";
inline constexpr std::string_view default_outside = "default_outside";
// Of the build of the files marked required.
inline constexpr std::string_view duplicate_name = "duplicate_name";
inline constexpr std::string_view value_outside = "value_outside";
inline constexpr std::string_view empty_not_null = "empty_notnull";
inline constexpr std::string_view stale_override = "stale_override";
inline constexpr std::string_view restriction_false = "restriction_false";
}  // namespace problem_kind

// Every kind, in the order a user reads about them.
const std::vector<std::string_view>& problem_kinds();

// An error stops the firmware's build or makes it wrong; a warning is likely a
// mistake that a build may survive.
enum class Severity { error, warning };

Severity severity_of(std::string_view kind);
std::string_view severity_name(Severity severity);  // "error", "warning"

// One problem of a tree's definitions or of the build a settings file describes.
struct DefinitionProblem {
    std::string_view kind;
    Severity severity = Severity::warning;
    std::string rel_path;    // the file; for a duplicate name, the first that defines it
    std::string setting;     // empty for a problem of a whole file or package
    std::string detail;      // the key, the value, the restriction, the unknown name, the error
    std::string suggestion;  // the known key, the allowed values, the other files, what is wrong
    std::size_t line = 0;    // from 1, where known
};

// The build a settings file describes: the files marked required and, of
// each, the settings marked and their override values.
struct BuildChoices {
    const Json& file_status;
    const Json& configurations;
};

// Reads every syscfg.yml below `scan_directory` (in the scan's order, on
// `threads` threads) and finds what is wrong in any build: files that fail
// to read, misspelt and repeated keys, definitions that are no mapping,
// restrictions that cannot be read or name a setting defined nowhere, and
// defaults outside their own choices or range. With `build`, also what is
// wrong in that build: names defined by two required files, marked values
// outside their rules, empty $notnull values, overrides of settings their
// file no longer defines, and restrictions that do not hold. Errors come
// first, then warnings, each in the order of the files. Fails only when the
// tree cannot be searched.
Result<std::vector<DefinitionProblem>> check_definitions(const std::filesystem::path& scan_directory,
                                                         const BuildChoices* build = nullptr,
                                                         unsigned threads = 1);

// Whether the problems stop a check: any error, or with `strict` any problem.
bool problems_fail(const std::vector<DefinitionProblem>& problems, bool strict);

}  // namespace velmora
