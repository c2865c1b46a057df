#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/keyed_hash.h"
#include "common/result.h"
#include "definitions/expression.h"
#include "definitions/problem.h"
#include "definitions/syscfg_blocks.h"
#include "model/build_identity.h"
#include "model/package_priority.h"
#include "state/user_choices.h"

namespace velmora {

// Where a value of a setting comes from.
enum class ValueSource : std::uint8_t {
    default_value,  // the definition's "value"
    package,        // a package's "syscfg.vals" or "syscfg.vals.CONDITION"
    user,           // the user's typed value of a required setting (是)
    // The firmware's build itself: a setting of its target (APP_NAME, BSP_x,
    // ...), or a task priority it assigns.
    build,
};

struct ValueSourceRow {
    ValueSource source;
    // What effective's JSON names as the value's "file" in place of a path;
    // empty: the syscfg.yml that gives it.
    std::string_view json_file;
    // What the window calls such a value beside its file; empty for a
    // package's, which its file alone names.
    std::string_view chinese;
};

// One row per source, in the order of ValueSource.
inline constexpr ValueSourceRow value_source_table[] = {
    {ValueSource::default_value, "", "默认值"},
    {ValueSource::package, "", ""},
    {ValueSource::user, "settings", "修改值"},
    {ValueSource::build, "build", "由构建自身给出"},
};

constexpr const ValueSourceRow& value_source_row(ValueSource source) {
    return value_source_table[static_cast<std::size_t>(source)];
}
static_assert(std::size(value_source_table) == 4 && value_source_row(ValueSource::build).source == ValueSource::build,
              "value_source_table has one row per ValueSource, in its order");

// One value a build gives a setting.
struct ValueAssignment {
    ValueSource source = ValueSource::default_value;
    // The syscfg.yml that gives it: the defining file for a default, the
    // setting package's for a package value, the file whose record holds the
    // user's value; empty for a value the build defines.
    std::string rel_path;
    std::string condition;  // of its block, as written; empty for the unconditional block
    // As the firmware reads it: a text as it stands, a number as written,
    // nothing for null, 1 or 0 for a boolean.
    std::string value;
    // The value as loaded; nullptr for the user's and for a definition without "value".
    const YamlValue* loaded = nullptr;
    PackagePriority priority = PackagePriority::lib;  // of the package that gives it
    // A package value for a setting defined by a package of higher priority:
    // the build refuses it, so it never takes effect.
    bool refused = false;
};

// A setting of a build and the value the build gives it.
struct BuildSetting {
    std::string name;
    // The syscfg.yml whose definition counts: the first that defines it;
    // empty for a setting the build defines itself.
    std::string defined_in;
    std::string definition_condition;  // of that definition's block; empty for "syscfg.defs"
    const YamlValue* definition = nullptr;  // the definition, a mapping
    PackagePriority priority = PackagePriority::lib;  // of the defining package
    // Every value given, in priority order: the default first, then the
    // packages' values from the lowest priority to the highest (in the order
    // of the packages within one priority), the user's value last.
    std::vector<ValueAssignment> history;
    std::size_t winner = 0;  // the place in `history` of the value that takes effect

    const ValueAssignment& effective() const { return history[winner]; }
    const std::string& value() const { return effective().value; }
};

// One package of a build: a file marked 必须 and the pkg.yml beside it.
struct BuildPackage {
    std::string rel_path;  // of its syscfg.yml
    PackagePriority priority = PackagePriority::lib;  // its pkg.yml's type's
    std::optional<std::string> manifest_failure;      // why its pkg.yml could not be read
    std::optional<SyscfgBlocks> blocks;  // nothing when the file could not be read
    // Which of its blocks apply, in the order of `blocks`: definitions, then values.
    std::vector<bool> active_definitions;
    std::vector<bool> active_values;
};

// A required file the build could not take, and why (as generation warns).
struct BuildReadFailure {
    std::string rel_path;
    std::string error;
    bool leaves_scan_directory = false;  // the path leads out of the scan directory and was not read
};

// The build of the files marked 必须: its packages, every setting they
// define (conditional definitions whose condition holds included), the value
// each takes and where it comes from, and what stops the build. Made once by
// model_build; every job reads it.
class BuildModel {
public:
    const std::vector<BuildPackage>& packages() const { return packages_; }
    // In the order of their first definition: packages in turn, blocks in
    // document order.
    const std::vector<BuildSetting>& settings() const { return settings_; }
    const BuildSetting* find(std::string_view name) const;
    // The build's files that define `name` in a block that applies, in the
    // order of the packages: two or more are a conflict (duplicate_name).
    std::vector<std::string> defined_by(std::string_view name) const;
    // Whether `rel_path` is one of the build's files.
    bool contains_file(std::string_view rel_path) const { return package_positions_.contains(rel_path); }
    const BuildPackage* package(std::string_view rel_path) const;
    // What the build was made from; empty for a build of marked files.
    const BuildIdentity& identity() const { return identity_; }

    // What is wrong in the build as such: names defined twice, ambiguous
    // values, priority violations, values for names nothing defines, a build
    // whose conditions never settle, pkg.yml files that cannot be read and
    // conditions that cannot be parsed. The rules of single settings
    // (ranges, restrictions) are the check's.
    const std::vector<DefinitionProblem>& problems() const { return problems_; }
    // Adds what stops the build beyond its values: the package graph's
    // packages that never settle.
    void add_problem(DefinitionProblem problem) { problems_.push_back(std::move(problem)); }
    const std::vector<BuildReadFailure>& read_failures() const { return read_failures_; }
    // How many times the values were computed before they settled.
    std::size_t rounds() const { return rounds_; }

    // The effective value of `name` for an expression: empty for a name the
    // build does not define, which an expression reads as false.
    SettingValueLookup value_lookup() const;

private:
    friend class BuildComputation;

    std::vector<BuildPackage> packages_;
    std::unordered_map<std::string, std::size_t, KeyedTextHash, std::equal_to<>> package_positions_;
    std::vector<BuildSetting> settings_;
    std::unordered_map<std::string, std::size_t, KeyedTextHash, std::equal_to<>> setting_positions_;
    // Of each setting defined in more than one package: every package that defines it.
    std::unordered_map<std::string, std::vector<std::size_t>, KeyedTextHash, std::equal_to<>> several_definers_;
    std::vector<DefinitionProblem> problems_;
    std::vector<BuildReadFailure> read_failures_;
    std::size_t rounds_ = 0;
    BuildIdentity identity_;
    // Holds the definitions of the settings the build defines itself.
    std::shared_ptr<YamlStorage> own_definitions_;
};

// A setting of `type: task_priority`: at most task_priority_highest and
// unique within the build; one written "any" gets the lowest free one.
inline constexpr std::string_view task_priority_type = "task_priority";
inline constexpr std::string_view task_priority_any = "any";
inline constexpr std::int64_t task_priority_highest = 239;
bool is_task_priority(const BuildSetting& setting);

// Conditions and values are computed again until the values no longer change;
// a build still changing after this many rounds does not settle.
inline constexpr std::size_t build_max_rounds = 32;

// Reads the files `choices` marks 必须 below `scan_directory` (each once, on
// `threads` threads) with their pkg.yml files and computes the build. A file
// that is missing is passed over; one that cannot be read, or whose path
// leads out of the scan directory, is a read failure. A build made from a
// target has the settings its `identity` defines (build_defined_settings)
// first, above every package but a target. Fails only when memory runs out.
Result<BuildModel> model_build(const std::filesystem::path& scan_directory, const UserChoices& choices,
                               unsigned threads = 1, const BuildIdentity& identity = {});

// The user's choices read once from the settings file's maps, and the model
// of the build they describe.
struct ChosenBuild {
    UserChoices choices;
    BuildModel model;
};

// Reads the choices and models their build, as model_build does.
Result<ChosenBuild> model_chosen_build(const std::filesystem::path& scan_directory, const Json& file_status,
                                       const Json& configurations, unsigned threads = 1,
                                       const BuildIdentity& identity = {});

}  // namespace velmora
