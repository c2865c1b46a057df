/*
 * Works out which settings a build has and which value each ends up with, from the files the
 * user's choices require. The files are read once and their conditions parsed; then rounds rebuild
 * all settings, each choosing the blocks that apply by the values the previous round left. Rounds
 * stop when no value named in a condition changes, or at build_max_rounds. Only then are "any"
 * task priorities assigned and most problems gathered. BuildComputation writes directly into the
 * model it is given, so define_own_settings, read and compute must run once each, in that order.
 */
#include "model/build_model.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "common/ordered_parallel.h"
#include "common/path_beneath.h"
#include "definitions/config_definitions.h"
#include "definitions/definition_rules.h"
#include "model/package_manifest.h"

namespace velmora {
namespace {

using NameSet = std::unordered_set<std::string, KeyedTextHash, std::equal_to<>>;

// Static, so that lookups can hand out its address for a name without a value.
const std::string& empty_text() {
    static const std::string empty;
    return empty;
}

// A block of a package made ready for the rounds: its condition parsed once,
// its entries with the texts every round reads.
struct PreparedBlock {
    std::string condition;             // as written in the key
    // Empty both for an unconditional block and for one that could not be parsed; applies() tells
    // them apart by whether the condition text is empty.
    std::optional<Expression> parsed;  // of a conditional block whose condition could be read
    struct Entry {
        std::string name;
        // This and the next pointer refer to YAML values held elsewhere, by the package's blocks
        // or by own_definitions_, which must stay alive as long as the entry is used.
        const YamlValue* definition = nullptr;  // of a definitions block
        const YamlValue* loaded = nullptr;      // the default or the value set; nullptr for a definition without "value"
        std::string value;                      // the default's or the set value's firmware text
    };
    std::vector<Entry> entries;
};

struct PreparedPackage {
    std::vector<PreparedBlock> definitions;
    std::vector<PreparedBlock> values;
};

PreparedBlock prepare_block(const SyscfgBlock& block, bool definitions, std::vector<DefinitionProblem>& problems,
                            const std::string& rel_path) {
    PreparedBlock prepared;
    prepared.condition = block.condition;
    // A condition that fails to parse is reported here, once, and not in every round. Its entries
    // are still prepared, but the block will not apply.
    if (!block.condition.empty()) {
        auto parsed = Expression::parse(condition_expression(block.condition));
        if (parsed)
            prepared.parsed = std::move(*parsed);
        else
            problems.push_back(make_problem(ProblemKind::unparsable_restriction, rel_path, {}, block.condition,
                                            parsed.error()));
    }
    if (!block.settings) return prepared;
    for (const auto& [key, value] : *block.settings) {
        // In a values block the mapped value is itself the value set, so there is no definition to
        // point to.
        if (!definitions) {
            prepared.entries.push_back({value_text(key), nullptr, &value, firmware_default_text(value)});
            continue;
        }
        // Only mappings may pass this test, as the result of as_mapping() is dereferenced below
        // without a check.
        if (!is_definition(value)) continue;
        prepared.entries.push_back({value_text(key), &value, value.as_mapping()->find("value"),
                                    firmware_default_text(default_value(value))});
    }
    return prepared;
}

// What reading one required file gives.
struct FileRead {
    // Both members can be set: a file with unreadable content or malformed definitions still
    // counts as a package. Neither is set for a missing file.
    std::optional<BuildPackage> package;
    std::optional<BuildReadFailure> failure;
};

// Returns a failure alone for a path outside the scan directory or an exception, nothing for a
// missing file, and otherwise a package, with a failure beside it if its content could not be read
// in full.
FileRead read_required_file(const std::filesystem::path& scan_directory, const std::string& rel_path) {
    FileRead read;
    try {
        // A committed settings file is outside input to CI: it must not make
        // the build read files beyond the scan directory, by its text or
        // through a link in the tree.
        const FileBeneath file = read_file_beneath(scan_directory, rel_path);
        if (file.kind == PathBeneath::Kind::outside) {
            read.failure = BuildReadFailure{rel_path, {}, true};
            return read;
        }
        if (file.kind == PathBeneath::Kind::missing) return read;
        BuildPackage package{rel_path, PackagePriority::lib, std::nullopt, std::nullopt, {}, {}};
        // On either of the first two failures the package keeps no blocks: it defines and sets
        // nothing, yet has its place in the build.
        if (!file.bytes) {
            read.failure = BuildReadFailure{rel_path, file.bytes.error()};
        } else if (auto blocks = read_syscfg_blocks(*file.bytes, tree_read_options); !blocks) {
            read.failure = BuildReadFailure{rel_path, blocks.error()};
        } else {
            // Malformed definitions do not discard the file: the failure is noted and the blocks
            // that were read are used.
            if (blocks->malformed_definitions)
                read.failure = BuildReadFailure{rel_path, *blocks->malformed_definitions};
            package.blocks = std::move(*blocks);
        }
        // Looked up in the settings file's own folder, "a/b" for "a/b/syscfg.yml", and done even
        // when the settings file was unreadable, so that the package still gets its priority.
        PackageManifest manifest = read_package_file(scan_directory, std::filesystem::path(rel_path).parent_path());
        package.priority = manifest.priority;
        package.manifest_failure = std::move(manifest.package_file_failure);
        // Set last, so an exception anywhere above leaves a failure and no half-filled package.
        read.package = std::move(package);
    } catch (const std::exception& error) {
        read.failure = BuildReadFailure{rel_path, failure_of(error).description};
    }
    return read;
}

}  // namespace

// Computes a build: reads its packages once, then finds the values and the
// blocks that apply together, round after round, until they settle.
class BuildComputation {
public:
    // Keeps a reference, so the model must outlive the computation.
    explicit BuildComputation(BuildModel& model) : model_(model) {}

    // The settings the build defines for its identity, as definitions of
    // their own: every job reads them as it reads a package's.
    void define_own_settings(const BuildIdentity& identity) {
        model_.identity_ = identity;
        const auto defined = build_defined_settings(identity);
        if (defined.empty()) return;
        // The model owns this storage because its settings keep pointers to the definitions made
        // in it.
        model_.own_definitions_ = std::make_shared<YamlStorage>();
        YamlStorage& storage = *model_.own_definitions_;
        for (const BuildDefinedSetting& setting : defined) {
            const YamlValue value =
                setting.flag ? YamlValue::integer(1) : YamlValue::text(storage.copy(setting.value));
            const YamlPair pair{YamlValue::text(storage.copy("value")), value};
            // Each definition is a mapping with the single key "value", such as {value: 1} for a
            // flag. Without a "type" it is not taken for a task priority.
            YamlMapping* definition = storage.new_mapping();
            storage.set_pairs(*definition, std::span(&pair, 1));
            const YamlValue mapping = YamlValue::mapping(YamlKind::mapping, definition);
            own_settings_.push_back({setting.name, storage.make(mapping), definition->find("value"), setting.value});
        }
    }

    void read(const std::filesystem::path& scan_directory, const UserChoices& choices, unsigned threads) {
        const auto required = choices.required_files();
        // The first callback only reads files and may run on several threads; the model is touched
        // only in the second, which must get the results in the order of `required` because
        // package order decides between equal priorities.
        run_in_order<FileRead>(
            required.size(), std::max(1u, threads),
            [&](std::size_t index) { return read_required_file(scan_directory, required[index]->rel_path); },
            [&](std::size_t, FileRead read) {
                if (read.failure) model_.read_failures_.push_back(std::move(*read.failure));
                // A path that comes up again keeps its first position. Its failure, if there is
                // one, has been recorded by then.
                if (!read.package || model_.package_positions_.contains(read.package->rel_path)) return;
                // The position must be noted before the push: size() is then the index the package
                // will get, and rel_path has not been moved away yet.
                model_.package_positions_.emplace(read.package->rel_path, model_.packages_.size());
                model_.packages_.push_back(std::move(*read.package));
            });
        // Preparation waits until packages_ has its final size, so that no later growth moves the
        // blocks its entries point into. prepared_[i] belongs to packages_[i].
        prepared_.resize(model_.packages_.size());
        for (std::size_t at = 0; at < model_.packages_.size(); ++at) {
            BuildPackage& package = model_.packages_[at];
            if (package.manifest_failure)
                preparation_problems_.push_back(make_problem(ProblemKind::unreadable_package, package.rel_path, {},
                                                             *package.manifest_failure));
            // The prepared row stays empty but present, which keeps the indexes of both lists in
            // step.
            if (!package.blocks) continue;
            for (const auto& block : package.blocks->definitions)
                prepared_[at].definitions.push_back(
                    prepare_block(block, true, preparation_problems_, package.rel_path));
            for (const auto& block : package.blocks->values)
                prepared_[at].values.push_back(prepare_block(block, false, preparation_problems_, package.rel_path));
            // Collects the names that conditions read; compute() watches only these to decide
            // whether another round is needed.
            for (const auto* blocks : {&prepared_[at].definitions, &prepared_[at].values})
                for (const auto& block : *blocks)
                    if (block.parsed)
                        for (const auto& name : block.parsed->names()) condition_names_.insert(name);
        }
    }

    void compute(const UserChoices& choices) {
        bool settled = false;
        // The first round sees every name in a condition as empty. If FOO defaults to 1, a block
        // under FOO is left out of round one and applies in round two; if FOO is still 1 after
        // that, and no other watched name changed, the loop ends.
        while (!settled && model_.rounds_ < build_max_rounds) {
            ++model_.rounds_;
            compute_round(choices);
            // Only the values that conditions read can change what applies.
            settled = true;
            // Cleared each round, so that an unsettled build is reported with a name that changed
            // in its last round.
            last_changed_.clear();
            for (const auto& name : condition_names_) {
                // A name without a setting counts as empty, just as applies() reads it, so a
                // setting with an empty value and a missing one look alike to conditions.
                const BuildSetting* setting = model_.find(name);
                const std::string& now = setting ? setting->value() : empty_text();
                auto [seen, added] = condition_values_.try_emplace(name, now);
                // A name first seen with an empty value is no change, since the round just
                // finished had already read it as empty.
                if (seen->second != now || (added && !now.empty())) {
                    seen->second = now;
                    settled = false;
                    // The set has no order of its own: the first name keeps reports alike from run to run.
                    if (last_changed_.empty() || name < last_changed_) last_changed_ = name;
                }
            }
        }
        // Runs after the rounds, so conditions have seen the text task_priority_any and not the
        // number, and the numbers cannot start another round. It comes before add_problems(),
        // which looks at the final winners.
        assign_any_task_priorities();
        auto& problems = model_.problems_;
        problems = std::move(preparation_problems_);
        // When the limit ends the loop, the settings of the last round are kept and the build is
        // reported as unsettled instead of failing.
        if (!settled) {
            const BuildSetting* changing = model_.find(last_changed_);
            problems.push_back(make_problem(ProblemKind::unsettled_build, changing ? changing->defined_in : std::string(),
                                            last_changed_, std::to_string(model_.rounds_)));
        }
        add_problems();
    }

private:
    // Whether a block takes part in the current round. A condition that could not be parsed, or
    // whose truth cannot be determined, leaves its block out.
    bool applies(const PreparedBlock& block) const {
        if (block.condition.empty()) return true;
        if (!block.parsed) return false;
        // Reads the values saved after the previous round, not model_.settings_, which is being
        // rebuilt at this moment; otherwise the outcome would depend on how far the round had
        // come.
        const SettingValueLookup value_of = [this](std::string_view name) -> const std::string* {
            const auto found = condition_values_.find(name);
            return found == condition_values_.end() ? &empty_text() : &found->second;
        };
        return block.parsed->truth(value_of).value_or(false);
    }

    // Builds the settings anew: the build's own, then all definitions, then the values packages
    // set, then the user's, and last the winners. Everything kept from the previous round except
    // condition_values_ is cleared first, so a block that no longer applies leaves nothing behind.
    void compute_round(const UserChoices& choices) {
        auto& settings = model_.settings_;
        auto& positions = model_.setting_positions_;
        settings.clear();
        positions.clear();
        definers_.clear();
        undefined_.clear();
        // These go first, so a package that defines the same name cannot replace them. With the
        // priority target, they refuse values from packages of lower priority.
        for (const auto& own : own_settings_) {
            positions.emplace(own.name, settings.size());
            settings.push_back(BuildSetting{
                own.name, {}, {}, own.definition, PackagePriority::target,
                {ValueAssignment{ValueSource::build, {}, {}, own.value, own.loaded, PackagePriority::target, false}},
                0});
        }
        for (std::size_t at = 0; at < model_.packages_.size(); ++at) {
            BuildPackage& package = model_.packages_[at];
            package.active_definitions.assign(prepared_[at].definitions.size(), false);
            for (std::size_t block_at = 0; block_at < prepared_[at].definitions.size(); ++block_at) {
                const PreparedBlock& block = prepared_[at].definitions[block_at];
                if (!(package.active_definitions[block_at] = applies(block))) continue;
                for (const auto& entry : block.entries) {
                    auto& files = definers_[entry.name];
                    // Packages are visited in order, so looking at the last index is enough to
                    // list each once: two blocks of package 3 that define one name add a single 3.
                    if (files.empty() || files.back() != at) files.push_back(at);
                    // The first active definition makes the setting; later ones are remembered
                    // only in definers_, for the duplicate report.
                    if (positions.contains(entry.name)) continue;
                    positions.emplace(entry.name, settings.size());
                    // The default goes in as history[0]. The sort and winner_of() rely on finding
                    // it there.
                    settings.push_back(BuildSetting{
                        entry.name, package.rel_path, block.condition, entry.definition, package.priority,
                        {ValueAssignment{ValueSource::default_value, package.rel_path, block.condition, entry.value,
                                         entry.loaded, package.priority, false}},
                        0});
                }
            }
        }
        // A second pass over the packages, because a package may set a name that a later one
        // defines.
        for (std::size_t at = 0; at < model_.packages_.size(); ++at) {
            BuildPackage& package = model_.packages_[at];
            package.active_values.assign(prepared_[at].values.size(), false);
            for (std::size_t block_at = 0; block_at < prepared_[at].values.size(); ++block_at) {
                const PreparedBlock& block = prepared_[at].values[block_at];
                if (!(package.active_values[block_at] = applies(block))) continue;
                for (const auto& entry : block.entries) {
                    const auto found = positions.find(entry.name);
                    if (found == positions.end()) {
                        // The pointer stays good because prepared_ does not change after read().
                        undefined_.push_back({at, &entry});
                        continue;
                    }
                    BuildSetting& setting = settings[found->second];
                    // A value from a package of lower priority than the defining one is kept but
                    // marked refused, so that it can be reported without winning. Equal priority
                    // is accepted.
                    setting.history.push_back({ValueSource::package, package.rel_path, block.condition, entry.value,
                                               entry.loaded, package.priority,
                                               package.priority < setting.priority});
                }
            }
        }
        for (BuildSetting& setting : settings) {
            // Starts after the default, which must stay first. Being stable, the sort keeps
            // package order among equals: values a, b, c with priorities 2, 1, 2 become b, a, c,
            // and c wins if not refused.
            std::stable_sort(setting.history.begin() + 1, setting.history.end(),
                             [](const ValueAssignment& one, const ValueAssignment& other) {
                                 return one.priority < other.priority;
                             });
        }
        // Appended after the sort, so they stand behind the package values, at the end where
        // winner_of() starts looking.
        add_user_values(choices);
        for (BuildSetting& setting : settings) setting.winner = winner_of(setting.history);
    }

    // Task priorities written "any" take, in name order, the lowest priority
    // no other task priority of the build has: the build assigns them.
    void assign_any_task_priorities() {
        std::set<std::int64_t> taken;
        // Pointers into settings_ are fine here, since only the histories grow and not the vector
        // itself.
        std::vector<BuildSetting*> unassigned;
        for (BuildSetting& setting : model_.settings_) {
            if (!is_task_priority(setting)) continue;
            // A value that is neither "any" nor readable as an integer reserves nothing.
            if (setting.value() == task_priority_any)
                unassigned.push_back(&setting);
            else if (const auto priority = integer_value(setting.value()))
                taken.insert(*priority);
        }
        // Sorting by name makes the numbers independent of the order in which packages define the
        // settings.
        std::sort(unassigned.begin(), unassigned.end(),
                  [](const BuildSetting* one, const BuildSetting* other) { return one->name < other->name; });
        // With 0, 1 and 3 taken and A and B unassigned, A gets 2 and B gets 4. `next` never has to
        // go back, because everything below it is taken.
        std::int64_t next = 0;
        for (BuildSetting* setting : unassigned) {
            while (taken.contains(next)) ++next;
            taken.insert(next);
            // The number is added to the history instead of replacing "any", so the value it came
            // from stays visible.
            setting->history.push_back({ValueSource::build, {}, {}, std::to_string(next), nullptr,
                                        PackagePriority::target, false});
            setting->winner = setting->history.size() - 1;
        }
    }

    // The user's typed value of a required setting (是) in a file of the build
    // that defines it stands above every package.
    void add_user_values(const UserChoices& choices) {
        auto& settings = model_.settings_;
        for (std::size_t at = 0; at < model_.packages_.size(); ++at) {
            const BuildPackage& package = model_.packages_[at];
            const FileChoices* file = choices.file(package.rel_path);
            if (!file || file->failure) continue;
            for (const auto& name : file->names) {
                const StoredChoice* record = file->record(name);
                if (!record || record->failure || !record->chosen.required) continue;
                const auto& typed = record->chosen.value;
                // An empty typed value counts as none and leaves the packages' value in force.
                if (!typed || typed->empty()) continue;
                // The file must define the name in a block active this round; a choice stored
                // under another file is ignored. A name found here also has a position, so at()
                // below cannot throw.
                const auto definers = definers_.find(name);
                if (definers == definers_.end() ||
                    std::find(definers->second.begin(), definers->second.end(), at) == definers->second.end())
                    continue;
                BuildSetting& setting = settings[model_.setting_positions_.at(name)];
                // If several defining files carry a typed value, the one whose package comes last
                // wins.
                setting.history.push_back({ValueSource::user, package.rel_path, {}, *typed, nullptr,
                                           PackagePriority::target, false});
            }
        }
    }

    // The user's value, else the last package value of the highest priority
    // that the build takes, else the default.
    static std::size_t winner_of(const std::vector<ValueAssignment>& history) {
        // Walks back from the last entry to index 1: with three entries it tests 2, then 1, and
        // falls through to the default at 0. The default is not tested for refusal.
        for (std::size_t at = history.size(); at-- > 1;)
            if (!history[at].refused) return at;
        return 0;
    }

    // Uses what the last round left in definers_ and undefined_, so it must run after the rounds.
    // Its reports follow the preparation problems and the unsettled report.
    void add_problems() {
        auto& problems = model_.problems_;
        for (const BuildSetting& setting : model_.settings_) {
            const auto& files = definers_[setting.name];
            // Only names with two or more defining packages are stored; defined_by() takes the
            // single definer from the setting itself.
            if (files.size() >= 2) {
                model_.several_definers_.emplace(setting.name, files);
                std::vector<std::string> others;
                for (std::size_t at = 1; at < files.size(); ++at) others.push_back(model_.packages_[files[at]].rel_path);
                problems.push_back(make_problem(ProblemKind::duplicate_name, setting.defined_in, setting.name, {},
                                                comma_joined(others)));
            }
            add_value_problems(setting);
        }
        // This includes names whose only definitions lie in blocks that do not apply.
        for (const auto& [package, entry] : undefined_)
            problems.push_back(make_problem(ProblemKind::undefined_override, model_.packages_[package].rel_path,
                                            entry->name, entry->value));
    }

    void add_value_problems(const BuildSetting& setting) {
        auto& problems = model_.problems_;
        for (const ValueAssignment& given : setting.history)
            if (given.refused)
                problems.push_back(make_problem(ProblemKind::priority_violation, given.rel_path, setting.name,
                                                given.value,
                                                setting.defined_in + " (" + std::string(priority_name(setting.priority)) +
                                                    ")"));
        // Packages of the top priority that disagree, with nothing above them.
        const ValueAssignment& won = setting.effective();
        // A value from the user or the build settles any disagreement, and a winning default means
        // no package value was accepted.
        if (won.source != ValueSource::package) return;
        // Values are compared as text, and only between different files. If two packages of equal
        // top priority set 1 and then 2, the second wins and the report lists the first with its
        // 1.
        std::vector<std::string> others;
        for (const ValueAssignment& given : setting.history)
            if (given.source == ValueSource::package && !given.refused && given.priority == won.priority &&
                given.rel_path != won.rel_path && given.value != won.value)
                others.push_back(given.rel_path + " = " + given.value);
        if (!others.empty())
            problems.push_back(make_problem(ProblemKind::ambiguous_value, won.rel_path, setting.name, won.value,
                                            comma_joined(others)));
    }

    BuildModel& model_;
    std::vector<PreparedBlock::Entry> own_settings_;
    std::vector<PreparedPackage> prepared_;
    // compute() moves this list into the model, one reason to call it only once per object.
    std::vector<DefinitionProblem> preparation_problems_;
    NameSet condition_names_;
    // The value of each name in condition_names_ after the previous round; empty during the first.
    std::unordered_map<std::string, std::string, KeyedTextHash, std::equal_to<>> condition_values_;
    std::string last_changed_;
    // Of the last round: the packages that define each name, and the values
    // set for names nothing defines.
    std::unordered_map<std::string, std::vector<std::size_t>, KeyedTextHash, std::equal_to<>> definers_;
    // Each pair holds the index of the package that set the value and the prepared entry with its
    // name and text.
    std::vector<std::pair<std::size_t, const PreparedBlock::Entry*>> undefined_;
};

// False for a missing definition, one that is not a mapping, or a "type" that is absent or not
// text; the kind is tested before as_text() is called.
bool is_task_priority(const BuildSetting& setting) {
    const YamlMapping* definition = setting.definition ? setting.definition->as_mapping() : nullptr;
    const YamlValue* type = definition ? definition->find("type") : nullptr;
    return type && type->kind() == YamlKind::text && type->as_text() == task_priority_type;
}

// Gives nullptr for an unknown name. The pointer leads into settings_, so it does not survive a
// new round.
const BuildSetting* BuildModel::find(std::string_view name) const {
    const auto found = setting_positions_.find(name);
    return found == setting_positions_.end() ? nullptr : &settings_[found->second];
}

const BuildPackage* BuildModel::package(std::string_view rel_path) const {
    const auto found = package_positions_.find(rel_path);
    return found == package_positions_.end() ? nullptr : &packages_[found->second];
}

std::vector<std::string> BuildModel::defined_by(std::string_view name) const {
    if (const auto several = several_definers_.find(name); several != several_definers_.end()) {
        std::vector<std::string> files;
        for (const std::size_t at : several->second) files.push_back(packages_[at].rel_path);
        return files;
    }
    // With fewer than two defining packages the setting's own record is enough. For a setting the
    // build defines itself that path is empty.
    const BuildSetting* setting = find(name);
    if (!setting) return {};
    return {setting->defined_in};
}

// The lookup captures `this`, so the model must be neither moved nor destroyed while it is in use.
// An undefined name gives the empty text, not nullptr.
SettingValueLookup BuildModel::value_lookup() const {
    return [this](std::string_view name) -> const std::string* {
        const BuildSetting* setting = find(name);
        return setting ? &setting->value() : &empty_text();
    };
}

// Files that cannot be read do not make this fail; they are listed in the model's read_failures_.
// Only an exception that escapes the steps below becomes a Failure.
Result<BuildModel> model_build(const std::filesystem::path& scan_directory, const UserChoices& choices,
                               unsigned threads, const BuildIdentity& identity) {
    try {
        BuildModel model;
        BuildComputation computation(model);
        computation.define_own_settings(identity);
        computation.read(scan_directory, choices, threads);
        computation.compute(choices);
        return model;
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

Result<ChosenBuild> model_chosen_build(const std::filesystem::path& scan_directory, const Json& file_status,
                                       const Json& configurations, unsigned threads, const BuildIdentity& identity) {
    try {
        UserChoices choices(file_status, configurations);
        auto model = model_build(scan_directory, choices, threads, identity);
        if (!model) return model.failure();
        // The choices are returned along with the model, so the caller has the very ones the build
        // was computed from.
        return ChosenBuild{std::move(choices), std::move(*model)};
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

}  // namespace velmora
