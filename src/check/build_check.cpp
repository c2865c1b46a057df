#include "check/build_check.h"

#include <map>

#include "definitions/config_definitions.h"
#include "definitions/definition_rules.h"
#include "definitions/expression.h"

namespace velmora {
namespace {

bool defines(const SyscfgBlocks& blocks, std::string_view name) {
    for (const auto& block : blocks.definitions)
        if (block.settings && block.settings->find(name)) return true;
    return false;
}

// What a restriction that does not hold says, as the firmware's build says
// it: "CONFIG_FCB=1 requires CONFIG_FCB_FLASH_AREA be set, but
// CONFIG_FCB_FLASH_AREA=". `owner` is "NAME=value" of the restricted
// setting, empty for a package's restriction.
std::string unmet_restriction_text(const std::string& owner, const std::string& text, const Expression& restriction,
                                   const SettingValueLookup& value_of) {
    std::string said = owner.empty() ? std::string() : owner + " ";
    const auto& names = restriction.names();
    const auto first = text.find_first_not_of(" \t");
    const bool lone_name = names.size() == 1 && first != std::string::npos &&
                           text.substr(first, text.find_last_not_of(" \t") + 1 - first) == names.front();
    said += "requires " + text + (lone_name ? " be set" : "") + ", but ";
    std::string values;
    for (const auto& name : names) {
        const std::string* value = value_of(name);
        values += (values.empty() ? "" : ", ") + name + "=" + (value ? *value : std::string());
    }
    return said + values;
}

// The file whose value a setting has: the defining file for a default or a value the build gives.
const std::string& file_of(const BuildSetting& setting) {
    const ValueAssignment& effective = setting.effective();
    return effective.rel_path.empty() ? setting.defined_in : effective.rel_path;
}

// Task priorities: at most task_priority_highest, and no two settings of the
// build alike. The first in the build's order keeps a priority; each later
// one that has it too is named with the first.
void check_task_priorities(const BuildModel& model, std::vector<DefinitionProblem>& problems) {
    std::map<std::int64_t, const BuildSetting*> holders;
    for (const BuildSetting& setting : model.settings()) {
        if (!is_task_priority(setting)) continue;
        const auto priority = integer_value(setting.value());
        if (!priority) continue;
        if (*priority > task_priority_highest)
            problems.push_back(make_problem(ProblemKind::task_priority_too_high, file_of(setting), setting.name,
                                            setting.value()));
        const auto [holder, first] = holders.emplace(*priority, &setting);
        if (!first)
            problems.push_back(make_problem(ProblemKind::task_priority_taken, file_of(setting), setting.name,
                                            setting.value(),
                                            holder->second->name + " (" + file_of(*holder->second) + ")"));
    }
}

void check_setting(const BuildSetting& setting, const SettingValueLookup& value_of,
                   std::vector<DefinitionProblem>& problems) {
    const DefinitionRules rules = definition_rules(*setting.definition);
    const ValueAssignment& effective = setting.effective();
    // Every value given beyond the default: a package's, or the user's.
    for (const ValueAssignment& given : setting.history) {
        if (given.source != ValueSource::package && given.source != ValueSource::user) continue;
        if (rules.defunct)
            problems.push_back(
                make_problem(ProblemKind::defunct_set, given.rel_path, setting.name, given.value, rules.replacement));
        else if (rules.deprecated)
            problems.push_back(make_problem(ProblemKind::deprecated_set, given.rel_path, setting.name, given.value));
    }
    if (rules.experimental && value_is_on(effective.value))
        problems.push_back(make_problem(ProblemKind::experimental_on, file_of(setting), setting.name, effective.value));
    // A typed value is the user's word: judged by the definition's rules as typed.
    if (effective.source == ValueSource::user)
        if (auto allowed = allowed_values_if_outside(rules, effective.value))
            problems.push_back(make_problem(ProblemKind::value_outside, effective.rel_path, setting.name,
                                            effective.value, std::move(*allowed)));
    for (const auto& text : rules.restrictions) {
        const auto restriction = Expression::parse(text);
        if (!restriction) continue;  // the tree's problem
        if (restriction->is_not_null()) {
            if (restriction->holds(value_of, effective.value) == false)
                problems.push_back(make_problem(ProblemKind::empty_not_null, setting.defined_in, setting.name, text));
            continue;
        }
        // An expression restricts its setting only while the setting is on:
        // two settings that restrict each other may both be off.
        if (!value_is_on(effective.value)) continue;
        if (restriction->holds(value_of) == false)
            problems.push_back(make_problem(
                ProblemKind::restriction_false, setting.defined_in, setting.name,
                unmet_restriction_text(setting.name + "=" + effective.value, text, *restriction, value_of)));
    }
}

}  // namespace

void check_build(const BuildModel& model, std::vector<DefinitionProblem>& problems) {
    for (const auto& problem : model.problems()) problems.push_back(problem);
    const SettingValueLookup value_of = model.value_lookup();
    for (const BuildSetting& setting : model.settings()) check_setting(setting, value_of, problems);
    check_task_priorities(model, problems);
    for (const BuildPackage& package : model.packages()) {
        if (!package.blocks) continue;
        for (const auto& text : package.blocks->restrictions) {
            const auto restriction = Expression::parse(text);
            if (restriction && !restriction->is_not_null() && restriction->holds(value_of) == false)
                problems.push_back(make_problem(ProblemKind::restriction_false, package.rel_path, {},
                                                unmet_restriction_text({}, text, *restriction, value_of)));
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
