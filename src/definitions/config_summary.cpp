// Counting and summarizing a syscfg.yml straight from libyaml's events. The
// walk follows the reader's rules for the forms that real files use; anything
// else (anchors, aliases, merge keys, tags, a failure of any kind, malformed
// definitions) hands the bytes to the full reader, so that the outcome is
// always the one the full reader gives.
#include "definitions/config_summary.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/keyed_hash.h"
#include "common/position_index.h"
#include "yaml/libyaml_handles.h"
#include "yaml/yaml_composer.h"
#include "yaml/yaml_scalar_typing.h"

namespace velmora {
namespace {

constexpr std::string_view definitions_key = "syscfg.defs";

// What a collection is to the definitions.
enum class Role : std::uint8_t { other, top_level, definitions, setting };

// The field of a setting that the key just read names.
enum class Field : std::uint8_t { other, description, value };

struct OpenCollection {
    Role role = Role::other;
    bool is_mapping = false;
    bool awaits_key = true;
    bool key_is_definitions = false;  // top level: the key just read is "syscfg.defs"
    Field field = Field::other;       // setting: the field the key just read names
};

// A text kept in the walk's buffer: its place and size there.
struct Span {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

struct Entry {
    bool defines = false;  // its value is a mapping
    Span name;
    Span description;
    Span default_text;
};

class EventWalk {
public:
    explicit EventWalk(bool wants_settings) : wants_settings_(wants_settings) {}

    // False when the walk cannot vouch for the outcome.
    bool walk(std::string_view text);

    bool has_definitions() const { return root_is_mapping_ && root_has_keys_ && definitions_seen_; }
    std::size_t entry_count() const { return entries_.size(); }
    PackedSettings settings() const;

private:
    bool on_event(const yaml_event_t& event);
    bool on_scalar(const yaml_event_t& event);
    bool on_collection_start(bool is_mapping, const yaml_char_t* tag, const yaml_char_t* anchor);
    void on_collection_end();
    void open_entry(std::string_view name);
    std::optional<std::size_t> find_entry(std::string_view name) const;
    void set_field(Field field, std::string_view text, const std::optional<YamlValue>& typed);
    Span keep(std::string_view text);
    std::string_view text_of(Span span) const { return std::string_view(texts_).substr(span.offset, span.size); }

    bool wants_settings_ = false;
    bool finished_ = false;
    bool seen_document_ = false;
    bool root_is_mapping_ = false;
    bool root_has_keys_ = false;
    bool definitions_seen_ = false;
    std::vector<OpenCollection> stack_;
    // The entries of the latest "syscfg.defs", first place and last value for
    // a repeated name, as the reader keeps them. Their texts stand in one
    // buffer; a replaced text stays there unused.
    std::vector<Entry> entries_;
    std::string texts_;
    // The entries by their names' keyed hashes, once there are enough of
    // them, so that no file can make the walk quadratic.
    PositionIndex positions_;
    std::size_t current_entry_ = 0;
    // What typed scalars keep beyond their handles (big integers, dates).
    YamlStorage typed_storage_;
};

bool EventWalk::walk(std::string_view text) {
    ParserHandle parser;
    if (!parser.ready()) return false;
    yaml_parser_set_input_string(parser.get(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
    yaml_parser_set_encoding(parser.get(), YAML_UTF8_ENCODING);
    // The kept texts are parts of the document: room for all of them at once
    // spares growing the buffer step by step.
    if (wants_settings_) texts_.reserve(text.size());
    while (!finished_) {
        EventHandle event;
        if (!yaml_parser_parse(parser.get(), event.get())) return false;
        if (!on_event(*event)) return false;
    }
    return true;
}

bool EventWalk::on_event(const yaml_event_t& event) {
    switch (event.type) {
        case YAML_DOCUMENT_START_EVENT:
            if (seen_document_) return false;  // a second document fails the read
            seen_document_ = true;
            return true;
        case YAML_SCALAR_EVENT:
            return on_scalar(event);
        case YAML_SEQUENCE_START_EVENT:
            return on_collection_start(false, event.data.sequence_start.tag, event.data.sequence_start.anchor);
        case YAML_MAPPING_START_EVENT:
            return on_collection_start(true, event.data.mapping_start.tag, event.data.mapping_start.anchor);
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT:
            on_collection_end();
            return true;
        case YAML_ALIAS_EVENT:
            return false;
        case YAML_STREAM_END_EVENT:
            finished_ = true;
            return true;
        default:
            return true;
    }
}

bool EventWalk::on_scalar(const yaml_event_t& event) {
    const auto& scalar = event.data.scalar;
    if (scalar.tag || scalar.anchor) return false;
    const std::string_view text(reinterpret_cast<const char*>(scalar.value), scalar.length);
    const bool plain = scalar.style == YAML_PLAIN_SCALAR_STYLE;

    // Every plain scalar is typed, as a failed typing (an impossible date)
    // fails the read wherever the scalar stands.
    std::optional<YamlValue> typed;
    bool is_text = !plain || plain_scalar_is_text(text);
    if (!is_text) {
        auto resolved = resolve_plain_scalar(text, typed_storage_);
        if (!resolved.ok()) return false;
        is_text = resolved.value().kind() == YamlKind::text;
        typed = resolved.value();
    }

    if (stack_.empty() || !stack_.back().is_mapping) return true;
    OpenCollection& parent = stack_.back();
    if (parent.awaits_key) {
        if (plain && text == "<<") return false;
        parent.awaits_key = false;
        switch (parent.role) {
            case Role::top_level:
                root_has_keys_ = true;
                parent.key_is_definitions = is_text && text == definitions_key;
                break;
            case Role::definitions:
                // Names that typing makes into another kind are known by their
                // value text and may collapse: the reader decides those.
                if (!is_text) return false;
                open_entry(text);
                break;
            case Role::setting:
                parent.field = !is_text                 ? Field::other
                               : text == "description" ? Field::description
                               : text == "value"       ? Field::value
                                                       : Field::other;
                break;
            case Role::other:
                break;
        }
        return true;
    }
    parent.awaits_key = true;
    switch (parent.role) {
        case Role::top_level:
            if (parent.key_is_definitions) return false;  // malformed: the reader describes it
            break;
        case Role::definitions:
            break;  // an entry that defines nothing; open_entry counted it
        case Role::setting:
            if (wants_settings_ && parent.field != Field::other) set_field(parent.field, text, typed);
            break;
        case Role::other:
            break;
    }
    return true;
}

bool EventWalk::on_collection_start(bool is_mapping, const yaml_char_t* tag, const yaml_char_t* anchor) {
    if (tag || anchor) return false;
    if (stack_.size() >= yaml_max_nesting) return false;
    Role role = Role::other;
    if (stack_.empty()) {
        root_is_mapping_ = is_mapping;
        if (is_mapping) role = Role::top_level;
    } else if (OpenCollection& parent = stack_.back(); parent.is_mapping) {
        if (parent.awaits_key) return false;  // a collection as a key fails the read
        switch (parent.role) {
            case Role::top_level:
                if (parent.key_is_definitions) {
                    if (!is_mapping) return false;  // malformed
                    // A repeated "syscfg.defs" replaces the earlier one.
                    role = Role::definitions;
                    definitions_seen_ = true;
                    entries_.clear();
                    texts_.clear();
                    positions_.clear();
                }
                break;
            case Role::definitions:
                if (is_mapping) {
                    role = Role::setting;
                    entries_[current_entry_].defines = true;
                }
                break;
            case Role::setting:
                if (wants_settings_ && parent.field != Field::other) return false;  // its text needs the value
                break;
            case Role::other:
                break;
        }
    }
    stack_.push_back({role, is_mapping});
    return true;
}

void EventWalk::on_collection_end() {
    stack_.pop_back();
    if (!stack_.empty() && stack_.back().is_mapping) stack_.back().awaits_key = true;
}

Span EventWalk::keep(std::string_view text) {
    const Span span{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(text.size())};
    texts_.append(text);
    return span;
}

std::optional<std::size_t> EventWalk::find_entry(std::string_view name) const {
    if (positions_.built())
        return positions_.find(keyed_hash(name), [&](std::uint32_t at) { return text_of(entries_[at].name) == name; });
    for (std::size_t at = 0; at < entries_.size(); ++at)
        if (text_of(entries_[at].name) == name) return at;
    return std::nullopt;
}

void EventWalk::open_entry(std::string_view name) {
    if (const auto found = find_entry(name)) {
        current_entry_ = *found;
        entries_[current_entry_] = Entry{false, entries_[current_entry_].name, {}, {}};
        return;
    }
    current_entry_ = entries_.size();
    entries_.push_back(Entry{false, keep(name), {}, {}});
    if (positions_.built()) {
        positions_.insert(keyed_hash(name), static_cast<std::uint32_t>(current_entry_));
    } else if (entries_.size() >= PositionIndex::min_list_size) {
        for (std::size_t at = 0; at < entries_.size(); ++at)
            positions_.insert(keyed_hash(text_of(entries_[at].name)), static_cast<std::uint32_t>(at));
    }
}

void EventWalk::set_field(Field field, std::string_view text, const std::optional<YamlValue>& typed) {
    Entry& entry = entries_[current_entry_];
    if (field == Field::value) {
        entry.default_text = typed ? keep(value_text(*typed)) : keep(text);
        return;
    }
    if (typed) {
        entry.description = keep(description_line(*typed));
        return;
    }
    // A text is its own value text, and true unless empty.
    entry.description = keep(text);
    const auto line = texts_.begin() + entry.description.offset;
    std::replace(line, line + entry.description.size, '\n', ' ');
}

PackedSettings EventWalk::settings() const {
    PackedSettings packed;
    std::size_t size = 0;
    std::size_t count = 0;
    for (const auto& entry : entries_) {
        if (!entry.defines) continue;
        size += std::size_t{entry.name.size} + entry.description.size + entry.default_text.size;
        ++count;
    }
    packed.texts.reserve(size);
    packed.sizes.reserve(count);
    for (const auto& entry : entries_)
        if (entry.defines) packed.add(text_of(entry.name), text_of(entry.description), text_of(entry.default_text));
    return packed;
}

DefinitionsCounting counting_of(const DefinitionsReading& reading) {
    return std::visit(
        [](const auto& outcome) -> DefinitionsCounting {
            using Outcome = std::decay_t<decltype(outcome)>;
            if constexpr (std::is_same_v<Outcome, ConfigDefinitions>) return CountedDefinitions{outcome.size()};
            else return outcome;
        },
        reading);
}

}  // namespace

DefinitionsCounting count_config_definitions_from_bytes(std::string_view bytes) {
    try {
        std::string storage;
        EventWalk walk(false);
        if (walk.walk(yaml_parser_input(bytes, storage))) {
            if (!walk.has_definitions()) return NoDefinitions{};
            return CountedDefinitions{walk.entry_count()};
        }
        return counting_of(read_config_definitions_from_bytes(bytes));
    } catch (const std::exception& error) {
        return Failure{error.what()};
    }
}

FileSettings summarize_config_bytes(std::string_view bytes) {
    try {
        std::string storage;
        EventWalk walk(true);
        if (walk.walk(yaml_parser_input(bytes, storage))) {
            if (!walk.has_definitions()) return {};
            const std::size_t count = walk.entry_count();
            return FileSettings{count, walk.settings()};
        }
        return summary_of(read_config_definitions_from_bytes(bytes));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace velmora
