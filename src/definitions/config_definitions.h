#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/position_index.h"
#include "common/result.h"
#include "definitions/file_settings.h"
#include "yaml/yaml_composer.h"
#include "yaml/yaml_value.h"

namespace velmora {

// One entry under "syscfg.defs". Only an entry whose value is a mapping
// defines a setting, but every entry counts.
struct ConfigEntry {
    std::string_view name;  // the key's value text
    YamlValue value;
};

// The definitions map: setting name to entry, in document order. It keeps
// the storage of its document, which holds the names and values.
class ConfigDefinitions {
public:
    const std::vector<ConfigEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    const YamlValue* find(std::string_view name) const;

    // Builds the definitions from a loaded "syscfg.defs" mapping of the
    // document that `storage` holds, keyed by the value texts of its keys.
    static ConfigDefinitions from_mapping(std::shared_ptr<YamlStorage> storage, const YamlMapping& mapping);

private:
    std::optional<std::size_t> position_of(std::string_view name) const;
    // A new name goes to the end; a known name keeps its place and takes the
    // new value.
    void assign(std::string_view name, YamlValue value);
    void index_all();

    std::shared_ptr<const YamlStorage> storage_;
    std::vector<ConfigEntry> entries_;
    PositionIndex index_;
};

struct NoDefinitions {};

// "syscfg.defs" holds something other than a mapping.
struct MalformedDefinitions {
    std::string description;  // says what it holds instead
    // "syscfg.defs:" with nothing after it: a file that only sets the values
    // of other packages' settings writes it so.
    bool empty = false;
};

// Exactly one outcome of reading a syscfg.yml.
using DefinitionsReading = std::variant<ConfigDefinitions, NoDefinitions, MalformedDefinitions, Failure>;

// Reads the file at `path`. A failure carries its own description, such as
// "line 12, column 5: mapping values are not allowed in this context" or the
// system's reason why the file could not be read. Keeps no state; safe to call
// from any thread. Never throws.
DefinitionsReading read_config_definitions(const std::filesystem::path& path, const YamlReadOptions& options = {});

// The same for bytes already in memory.
DefinitionsReading read_config_definitions_from_bytes(std::string_view bytes, const YamlReadOptions& options = {});

// The same for a document already loaded; may throw what loading values throws.
DefinitionsReading definitions_of(const YamlDocument& document);

// The number of entries of the file's definitions map; 0 for every other
// outcome. Counts without building the values.
std::size_t count_config_items(const std::filesystem::path& path);

// Whether the table refuses a file with this outcome (of a reading or a
// counting): a failure, or "syscfg.defs" holding something other than a
// mapping or nothing.
template <class Outcome>
bool is_refused(const Outcome& outcome) {
    if (std::holds_alternative<Failure>(outcome)) return true;
    const auto* malformed = std::get_if<MalformedDefinitions>(&outcome);
    return malformed && !malformed->empty;
}

// The count of a reading, as count_config_items gives it, with the name,
// description text and default value text of each setting it defines.
FileSettings summary_of(const DefinitionsReading& reading);

// Why a scan leaves a file with these bytes out of its list.
enum class LeftOut : std::uint8_t {
    unreadable,             // it cannot be read or is no valid YAML
    malformed_definitions,  // its "syscfg.defs" holds something other than a mapping or nothing
    nothing_of_its_own,     // it neither defines settings nor sets values
};
// Nothing when a scan would list the file.
std::optional<LeftOut> left_out_of_list(std::string_view bytes);

// What a value is, as a description names it: "a text", "an integer", "nothing".
std::string_view held_phrase(const YamlValue& value);

// The Chinese of a phrase held_phrase gives ("a text" is "文本"), from the
// same table; another text is returned as it is.
std::string_view held_phrase_chinese(std::string_view phrase);

// What the firmware's build writes for a default: a text as it stands (the
// YAML quotes are gone, so '0' is 0), a number as written (0xff stays 0xff),
// nothing for a null, 1 or 0 for a boolean, so that #if reads it as the YAML
// file meant it, and the value text of anything else.
std::string firmware_default_text(const YamlValue& value);

// An entry defines a setting when its value is a mapping.
bool is_definition(const YamlValue& entry);

// The entry's "description" as one line: its value text with every LF
// replaced by a space; empty when absent or false (null, "no", 0, "").
std::string description_text(const YamlValue& entry);

// A loaded description as description_text shows it.
std::string description_line(const YamlValue& description);

// The entry's "value" as loaded; the empty text when it has none.
YamlValue default_value(const YamlValue& entry);

}  // namespace velmora
