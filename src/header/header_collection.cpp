#include "header/header_collection.h"

#include <map>
#include <unordered_map>

#include "definitions/config_definitions.h"
#include "definitions/definition_rules.h"

namespace velmora {
namespace {

// The settings being collected, and per name whether the firmware would read
// its classic form otherwise; a later file's setting replaces both.
struct Collecting {
    HeaderForm form;
    HeaderScope scope;
    HeaderCollection& collection;
    std::map<std::string, bool> read_differently;

    void add(const std::string& name, HeaderEntry entry, std::string_view firmware_value) {
        if (form == HeaderForm::classic)
            read_differently.insert_or_assign(name, firmware_reads_differently(entry, firmware_value));
        collection.entries.insert_or_assign(name, std::move(entry));
    }
};

// Reads the records of one file's definitions: notes typed values of
// settings not required and required values outside their rules and, when the
// header holds the required settings, takes those. Stops at the first record
// that cannot be read; what was taken before it stays.
Status take_file_choices(const BuildPackage& package, const FileChoices* file, Collecting& collecting) {
    if (file && file->failure) return Failure{*file->failure};
    HeaderCollection& collection = collecting.collection;
    const bool whole_build = collecting.scope == HeaderScope::whole_build;
    const bool firmware = collecting.form == HeaderForm::firmware;
    const auto& blocks = package.blocks->definitions;
    for (std::size_t at = 0; at < blocks.size(); ++at) {
        // The required settings come from "syscfg.defs"; the whole build
        // holds the conditional definitions that apply, too.
        if (whole_build ? !package.active_definitions[at] : !blocks[at].condition.empty()) continue;
        if (!blocks[at].settings) continue;
        for (const auto& [key, definition] : *blocks[at].settings) {
            if (!is_definition(definition)) continue;
            const std::string name = value_text(key);
            const StoredChoice* record = file ? file->record(name) : nullptr;
            if (record && record->failure) return Failure{*record->failure};
            const ConfigOverride chosen = record ? record->chosen : ConfigOverride{};
            const bool typed = chosen.value && !chosen.value->empty();
            if (!chosen.required) {
                if (typed)
                    collection.left_out.push_back(
                        {package.rel_path, name, *chosen.value, LeftOutChoice::Reason::setting_not_required});
                continue;
            }
            // The rules are read only where they are used: to check a typed
            // value, and for the firmware form's choice macros.
            DefinitionRules rules =
                typed || (firmware && !whole_build) ? definition_rules(definition) : DefinitionRules{};
            if (typed)
                if (auto allowed = allowed_values_if_outside(rules, *chosen.value))
                    collection.outside_rules.push_back({package.rel_path, name, *chosen.value, std::move(*allowed)});
            if (whole_build) continue;

            const YamlValue fallback = default_value(definition);
            const std::string firmware_value = typed ? *chosen.value : firmware_default_text(fallback);
            // The kind follows the default even when the override is written.
            HeaderEntry entry{typed ? *chosen.value : value_text(fallback), value_kind_of(fallback)};
            if (firmware) {
                entry.value = firmware_value;
                entry.choices = std::move(rules.choices);
            }
            collecting.add(name, std::move(entry), firmware_value);
        }
    }
    return success();
}

// Every setting of the build, with the value that takes effect.
void take_whole_build(const BuildModel& model, Collecting& collecting) {
    for (const BuildSetting& setting : model.settings()) {
        const ValueAssignment& effective = setting.effective();
        HeaderEntry entry{effective.value, value_kind_of(default_value(*setting.definition))};
        entry.build_defined = setting.history.front().source == ValueSource::build;
        if (collecting.form == HeaderForm::firmware) {
            entry.choices = definition_rules(*setting.definition).choices;
        } else if (effective.source == ValueSource::default_value || effective.source == ValueSource::package) {
            // The classic form writes a loaded value by its value text, as
            // it writes a default; the user's and the build's stand as given.
            entry.value = effective.loaded ? value_text(*effective.loaded) : std::string();
        }
        collecting.add(setting.name, std::move(entry), effective.value);
    }
}

// Required settings (是) in files that are not marked 必须: generation reads no
// such file, so they are named without reading it.
void note_required_settings_of_files_left_out(const UserChoices& choices, HeaderCollection& collection) {
    for (const FileChoices& file : choices.files()) {
        if (file.status == FileStatus::required || file.failure) continue;
        for (const auto& name : file.names) {
            const StoredChoice* record = file.record(name);
            if (record && !record->failure && record->chosen.required)
                collection.left_out.push_back({file.rel_path, name, record->chosen.value.value_or(""),
                                               LeftOutChoice::Reason::file_not_required});
        }
    }
}

}  // namespace

HeaderCollection collect_header_entries(const ChosenBuild& build, HeaderForm form, HeaderScope scope,
                                        const UserChoices* every_choice) {
    HeaderCollection collection;
    Collecting collecting{form, scope, collection, {}};
    const BuildModel& model = build.model;
    std::unordered_map<std::string_view, const BuildReadFailure*> failures;
    for (const auto& failure : model.read_failures()) failures.emplace(failure.rel_path, &failure);

    const auto required = build.choices.required_files();
    for (const FileChoices* file : required) {
        if (const auto failed = failures.find(file->rel_path); failed != failures.end()) {
            const BuildReadFailure& failure = *failed->second;
            collection.warnings.push_back(
                {file->rel_path, failure.leaves_scan_directory ? std::string(leaves_scan_directory) : failure.error});
            continue;
        }
        const BuildPackage* package = model.package(file->rel_path);
        if (!package || !package->blocks) continue;
        if (const Status taken = take_file_choices(*package, file, collecting); !taken)
            collection.warnings.push_back({file->rel_path, taken.error()});
    }
    if (scope == HeaderScope::whole_build) take_whole_build(model, collecting);
    collection.unwritable = take_unwritable_settings(collection.entries, collecting.form);
    note_required_settings_of_files_left_out(every_choice ? *every_choice : build.choices, collection);
    for (const auto& [name, differs] : collecting.read_differently)
        if (collection.entries.contains(name)) collection.read_differently += differs;
    if (required.empty())
        collection.outcome = CollectionOutcome::no_required_file;
    else if (collection.entries.empty())
        collection.outcome = CollectionOutcome::nothing_collected;
    else
        collection.outcome = CollectionOutcome::collected;
    return collection;
}

HeaderCollection collect_header_entries(const Json& file_status, const Json& configurations,
                                        const std::filesystem::path& scan_directory, HeaderForm form,
                                        HeaderScope scope, const BuildIdentity& identity) {
    auto build = model_chosen_build(scan_directory, file_status, configurations, 1, identity);
    if (!build) {
        HeaderCollection failed;
        failed.warnings.push_back({{}, build.error()});
        failed.outcome = CollectionOutcome::nothing_collected;
        return failed;
    }
    return collect_header_entries(*build, form, scope);
}

}  // namespace velmora
