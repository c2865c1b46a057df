/*
 * Looks up what the program says about a kind of problem: its JSON name, its severity and its
 * Chinese detail text. The lookups by kind index problem_kind_table with the enum's own value, so
 * they depend on the rows standing in enum order, which is checked at compile time. make_problem
 * copies the severity from the row into the problem, while the detail text is filled from the
 * problem's fields when asked for.
 */
#include "definitions/problem.h"

#include <cstddef>

#include "definitions/config_definitions.h"

namespace velmora {
namespace {

constexpr bool rows_follow_the_kinds() {
    for (std::size_t at = 0; at < std::size(problem_kind_table); ++at)
        if (static_cast<std::size_t>(problem_kind_table[at].kind) != at) return false;
    return true;
}
static_assert(rows_follow_the_kinds(), "problem_kind_table has one row per kind, in the order of ProblemKind");
// Rows missing at the end would still pass the order check, so the count is compared too. This
// works while experimental_on stays the last enumerator.
static_assert(std::size(problem_kind_table) == static_cast<std::size_t>(ProblemKind::experimental_on) + 1,
              "every ProblemKind has its row in problem_kind_table");

// `text` with each {name} of the problem's fields replaced by its value; a
// brace that opens no known name stays as it is.
std::string filled(std::string_view text, const DefinitionProblem& problem) {
    // Values go straight to `out` and are not scanned again, so a detail that itself contains
    // "{line}" is shown as written.
    std::string out;
    while (!text.empty()) {
        const auto open = text.find('{');
        out.append(text.substr(0, open));
        if (open == std::string_view::npos) break;
        text.remove_prefix(open);
        const auto close = text.find('}');
        const std::string_view name = close == std::string_view::npos ? std::string_view{} : text.substr(1, close - 1);
        if (name == "detail")
            out += problem.detail;
        else if (name == "suggestion")
            out += problem.suggestion;
        else if (name == "line")
            out += std::to_string(problem.line);
        else if (name == "held")
            out += held_phrase_chinese(problem.detail);
        else {
            out += '{';
            text.remove_prefix(1);
            continue;
        }
        text.remove_prefix(close + 1);
    }
    return out;
}

}  // namespace

const ProblemKindRow& problem_kind_row(ProblemKind kind) { return problem_kind_table[static_cast<std::size_t>(kind)]; }

std::string_view problem_kind_name(ProblemKind kind) { return problem_kind_row(kind).json_name; }

std::optional<ProblemKind> problem_kind_named(std::string_view name) {
    for (const auto& row : problem_kind_table)
        if (row.json_name == name) return row.kind;
    return std::nullopt;
}

Severity severity_of(ProblemKind kind) { return problem_kind_row(kind).severity; }

DefinitionProblem make_problem(ProblemKind kind, const std::string& rel_path, std::string setting, std::string detail,
                               std::string suggestion, std::size_t line) {
    return {kind, severity_of(kind), rel_path, std::move(setting), std::move(detail), std::move(suggestion), line};
}

std::string problem_detail_chinese(const DefinitionProblem& problem) {
    const ProblemKindRow& row = problem_kind_row(problem.kind);
    // A missing detail is tested before a missing suggestion. An empty variant means the row has
    // none, and the main template is used with nothing in the gap.
    if (problem.detail.empty() && !row.chinese_detail_without_detail.empty())
        return filled(row.chinese_detail_without_detail, problem);
    if (problem.suggestion.empty() && !row.chinese_detail_without_suggestion.empty())
        return filled(row.chinese_detail_without_suggestion, problem);
    return filled(row.chinese_detail, problem);
}

}  // namespace velmora
