/*
 * Turns a list of problems into a JSON array, one object per problem in the given order, leaving
 * out the members a problem has no value for.
 */
#include "cli/problems_json.h"

namespace velmora::cli {

Json problems_json(const std::vector<DefinitionProblem>& problems) {
    Json listed = Json::array();
    for (const auto& problem : problems) {
        Json entry{{"kind", problem_kind_name(problem.kind)}, {"severity", severity_name(problem.severity)}, {"file", problem.rel_path}};
        if (!problem.setting.empty()) entry["setting"] = problem.setting;
        if (!problem.detail.empty()) entry["detail"] = problem.detail;
        if (!problem.suggestion.empty()) entry["suggestion"] = problem.suggestion;
        if (problem.line != 0) entry["line"] = problem.line;
        listed.push_back(std::move(entry));
    }
    return listed;
}

}  // namespace velmora::cli
