#include "definitions/config_definitions.h"

#include <algorithm>
#include <functional>
#include <new>

#include "common/file_reading.h"
#include "definitions/config_summary.h"
#include "yaml/yaml_composer.h"

namespace velmora {
namespace {

constexpr std::string_view definitions_key = "syscfg.defs";

// Names hash as text keys do, so that the index of a loaded mapping whose keys
// are all texts serves the definitions as it is.
std::size_t name_hash(std::string_view name) { return yaml_text_key_hash(name); }

}  // namespace

DefinitionsReading definitions_of(const YamlDocument& document) {
    const YamlValue& root = document.root;
    // False (null, an empty file, 0, "", empty collections): no definitions.
    if (!is_truthy(root)) return NoDefinitions{};
    // A top level that is neither false nor a mapping (a list, a text, a
    // number) has no definitions either, whatever it holds.
    if (root.kind() != YamlKind::mapping) return NoDefinitions{};

    const YamlValue* held = root.as_mapping()->find(definitions_key);
    if (!held) return NoDefinitions{};
    if (held->kind() != YamlKind::mapping)
        return MalformedDefinitions{
            "\"syscfg.defs\" holds " + std::string(held_phrase(*held)) + ", not a mapping of settings",
            held->kind() == YamlKind::null};
    return ConfigDefinitions::from_mapping(document.storage, *held->as_mapping());
}

ConfigDefinitions ConfigDefinitions::from_mapping(std::shared_ptr<YamlStorage> storage, const YamlMapping& mapping) {
    ConfigDefinitions definitions;
    definitions.entries_.reserve(mapping.size());
    bool all_text = true;
    for (const auto& pair : mapping) all_text = all_text && pair.key.kind() == YamlKind::text;
    if (all_text) {
        // Unique already, and hashed as text keys are: the mapping's index
        // fits as it is.
        for (const auto& [key, value] : mapping) definitions.entries_.push_back({key.as_text(), value});
        if (mapping.index()) definitions.index_ = *mapping.index();
        else definitions.index_all();
    } else {
        // A setting name that typing made into another kind than text (ON,
        // 123, ~) is known by its value text ("True", "123", "None") here and
        // so everywhere: the table, the overrides, generation and the
        // description lookup all agree. Two keys with one value text (123 and
        // '123') are then one setting, at the first place with the last value.
        for (const auto& [key, value] : mapping)
            definitions.assign(key.kind() == YamlKind::text ? key.as_text() : storage->copy(value_text(key)), value);
    }
    definitions.storage_ = std::move(storage);
    return definitions;
}

std::optional<std::size_t> ConfigDefinitions::position_of(std::string_view name) const {
    if (index_.built()) {
        const auto position = index_.find(name_hash(name), [&](std::uint32_t candidate) {
            return entries_[candidate].name == name;
        });
        if (position) return *position;
        return std::nullopt;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return i;
    return std::nullopt;
}

const YamlValue* ConfigDefinitions::find(std::string_view name) const {
    const auto position = position_of(name);
    return position ? &entries_[*position].value : nullptr;
}

void ConfigDefinitions::index_all() {
    index_.clear();
    if (entries_.size() < PositionIndex::min_list_size) return;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        index_.insert(name_hash(entries_[i].name), static_cast<std::uint32_t>(i));
}

void ConfigDefinitions::assign(std::string_view name, YamlValue value) {
    if (const auto position = position_of(name)) {
        entries_[*position].value = value;
        return;
    }
    const std::size_t hash = index_.built() ? name_hash(name) : 0;
    entries_.push_back({name, value});
    if (index_.built()) {
        index_.insert(hash, static_cast<std::uint32_t>(entries_.size() - 1));
    } else if (entries_.size() >= PositionIndex::min_list_size) {
        index_all();
    }
}

DefinitionsReading read_config_definitions_from_bytes(std::string_view bytes, const YamlReadOptions& options) {
    try {
        const auto document = load_yaml_document(bytes, options);
        if (!document) return document.failure();
        return definitions_of(*document);
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

DefinitionsReading read_config_definitions(const std::filesystem::path& path, const YamlReadOptions& options) {
    try {
        auto bytes = read_file_bytes(path);
        if (!bytes) return bytes.failure();
        return read_config_definitions_from_bytes(*bytes, options);
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

std::size_t count_config_items(const std::filesystem::path& path) {
    const auto bytes = read_file_bytes(path);
    return bytes ? count_config_bytes(*bytes).count : 0;
}

FileSettings summary_of(const DefinitionsReading& reading) {
    const auto* definitions = std::get_if<ConfigDefinitions>(&reading);
    if (!definitions) return {};
    FileSettings file{definitions->size(), {}, {}};
    for (const auto& entry : *definitions) {
        if (!is_definition(entry.value)) continue;
        file.settings.add(entry.name, description_text(entry.value), value_text(default_value(entry.value)));
    }
    return file;
}

std::optional<LeftOut> left_out_of_list(std::string_view bytes) {
    const ConfigCounting counting = count_config_definitions_from_bytes(bytes);
    if (std::holds_alternative<Failure>(counting.definitions)) return LeftOut::unreadable;
    if (is_refused(counting.definitions)) return LeftOut::malformed_definitions;
    if (!counted_file(counting).listed()) return LeftOut::nothing_of_its_own;
    return std::nullopt;
}

namespace {

// What a value is, in English and in Chinese, one row per kind of value.
struct HeldPhrase {
    YamlKind kind;
    std::string_view english;
    std::string_view chinese;
};

constexpr HeldPhrase held_phrases[] = {
    {YamlKind::null, "nothing", "空值"},
    {YamlKind::boolean, "a boolean", "布尔值"},
    {YamlKind::integer, "an integer", "整数"},
    {YamlKind::floating, "a float", "小数"},
    {YamlKind::text, "a text", "文本"},
    {YamlKind::date, "a date", "日期"},
    {YamlKind::date_time, "a date and time", "时间"},
    {YamlKind::binary, "binary data", "二进制数据"},
    {YamlKind::sequence, "a sequence", "列表"},
    {YamlKind::set, "a set", "集合"},
    {YamlKind::ordered_map, "an ordered map", "有序映射"},
    {YamlKind::pairs, "pairs", "键值对列表"},
    {YamlKind::mapping, "a mapping", "映射"},
};
constexpr HeldPhrase something_else{YamlKind::null, "something else", "其他值"};

}  // namespace

std::string_view held_phrase(const YamlValue& value) {
    for (const auto& row : held_phrases)
        if (row.kind == value.kind()) return row.english;
    return something_else.english;
}

std::string_view held_phrase_chinese(std::string_view phrase) {
    for (const auto& row : held_phrases)
        if (row.english == phrase) return row.chinese;
    return phrase == something_else.english ? something_else.chinese : phrase;
}

bool is_definition(const YamlValue& entry) { return entry.kind() == YamlKind::mapping; }

std::string firmware_default_text(const YamlValue& value) {
    // A number as written: 0xc0ffeeee is an unsigned int in C, its decimal text a long long.
    if (const auto written = value.written_text()) return std::string(*written);
    switch (value.kind()) {
        case YamlKind::null:
            return {};
        case YamlKind::boolean:
            return value.as_bool() ? "1" : "0";
        case YamlKind::text:
            return std::string(value.as_text());
        default:
            return value_text(value);
    }
}

std::string description_text(const YamlValue& entry) {
    const YamlMapping* mapping = is_definition(entry) ? entry.as_mapping() : nullptr;
    const YamlValue* description = mapping ? mapping->find("description") : nullptr;
    return description ? description_line(*description) : std::string();
}

std::string description_line(const YamlValue& description) {
    if (!is_truthy(description)) return {};
    std::string text = value_text(description);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

YamlValue default_value(const YamlValue& entry) {
    const YamlMapping* mapping = is_definition(entry) ? entry.as_mapping() : nullptr;
    const YamlValue* value = mapping ? mapping->find("value") : nullptr;
    return value ? *value : YamlValue::text("");
}

}  // namespace velmora
