#include "check/build_check.h"

#include "definitions/config_definitions.h"
#include "definitions/definition_rules.h"
#include "definitions/restriction.h"

namespace velmora {
namespace {

bool defines(const SyscfgBlocks& blocks, std::string_view name) {
    for (const auto& block : blocks.definitions)
        if (block.settings && block.settings->find(name)) return true;
    return false;
}

void check_setting(const BuildSetting& setting, const SettingValueLookup& value_of,
                   std::vector<DefinitionProblem>& problems) {
    const DefinitionRules rules = definition_rules(*setting.definition);
    const ValueAssignment& effective = setting.effective();
    // A typed value is the user's word: judged by the definition's rules as typed.
    if (effective.source == ValueSource::user)
        if (auto allowed = allowed_values_if_outside(rules, effective.value))
            problems.push_back(make_problem(ProblemKind::value_outside, effective.rel_path, setting.name,
                                            effective.value, std::move(*allowed)));
    for (const auto& text : rules.restrictions) {
        const auto restriction = Restriction::parse(text);
        if (!restriction) continue;  // the tree's problem
        if (restriction->holds(value_of, effective.value) == false)
            problems.push_back(make_problem(restriction->is_not_null() ? ProblemKind::empty_not_null
                                                                       : ProblemKind::restriction_false,
                                            setting.defined_in, setting.name, text));
    }
}

}  // namespace

void check_build(const BuildModel& model, std::vector<DefinitionProblem>& problems) {
    for (const auto& problem : model.problems()) problems.push_back(problem);
    const SettingValueLookup value_of = model.value_lookup();
    for (const BuildSetting& setting : model.settings()) check_setting(setting, value_of, problems);
    for (const BuildPackage& package : model.packages()) {
        if (!package.blocks) continue;
        for (const auto& text : package.blocks->restrictions) {
            const auto restriction = Restriction::parse(text);
            if (restriction && !restriction->is_not_null() && restriction->holds(value_of) == false)
                problems.push_back(make_problem(ProblemKind::restriction_false, package.rel_path, {}, text));
        }
    }
}

void check_stale_overrides(const SyscfgBlocks& blocks, const FileChoices& choices,
                           std::vector<DefinitionProblem>& problems) {
    for (const auto& name : choices.names) {
        const StoredChoice* record = choices.record(name);
        if (!record || record->failure) continue;
        const bool holds_value = record->chosen.value && !record->chosen.value->empty();
        if ((!record->chosen.required && !holds_value) || defines(blocks, name)) continue;
        problems.push_back(make_problem(ProblemKind::stale_override, choices.rel_path, name,
                                        holds_value ? *record->chosen.value : std::string()));
    }
}

}  // namespace velmora
