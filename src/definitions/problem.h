#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
inline constexpr std::string_view ambiguous_value = "ambiguous_value";
inline constexpr std::string_view priority_violation = "priority_violation";
inline constexpr std::string_view undefined_override = "undefined_override";
inline constexpr std::string_view unsettled_build = "unsettled_build";
inline constexpr std::string_view unreadable_package = "unreadable_package";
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

DefinitionProblem make_problem(std::string_view kind, const std::string& rel_path, std::string setting,
                               std::string detail, std::string suggestion = {}, std::size_t line = 0);

}  // namespace velmora
