#include "definitions/problem.h"

namespace velmora {

const std::vector<std::string_view>& problem_kinds() {
    using namespace problem_kind;
    static const std::vector<std::string_view> kinds{
        unreadable,         misspelt_key,       duplicate_key,   not_a_definition, unparsable_restriction,
        unknown_restriction, default_outside,   duplicate_name,  value_outside,    empty_not_null,
        stale_override,     restriction_false,  ambiguous_value, priority_violation, undefined_override,
        unsettled_build,    unreadable_package};
    return kinds;
}

Severity severity_of(std::string_view kind) {
    using namespace problem_kind;
    const bool is_error = kind == unreadable || kind == duplicate_name || kind == value_outside ||
                          kind == empty_not_null || kind == ambiguous_value || kind == priority_violation ||
                          kind == unsettled_build;
    return is_error ? Severity::error : Severity::warning;
}

std::string_view severity_name(Severity severity) { return severity == Severity::error ? "error" : "warning"; }

DefinitionProblem make_problem(std::string_view kind, const std::string& rel_path, std::string setting,
                               std::string detail, std::string suggestion, std::size_t line) {
    return {kind, severity_of(kind), rel_path, std::move(setting), std::move(detail), std::move(suggestion), line};
}

}  // namespace velmora
