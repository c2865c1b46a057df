// Counting and summarizing a syscfg.yml straight from libyaml's events. The
// walk follows the reader's rules for the forms that real files use; anything
// else (anchors, aliases, merge keys, tags, a failure of any kind, malformed
// definitions when counting, a repeated block key or a name repeated within a
// conditional or values block) hands the bytes to the full reader, so that
// the outcome is always the one the full reader gives. Counting reads every
// block too, but keeps only the names of the entries of the other blocks, to
// count them.
#include "definitions/config_summary.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/keyed_hash.h"
#include "common/position_index.h"
#include "definitions/syscfg_blocks.h"
#include "yaml/libyaml_handles.h"
#include "yaml/yaml_composer.h"
#include "yaml/yaml_scalar_typing.h"

namespace velmora {
namespace {

// What a collection is to the definitions.
enum class Role : std::uint8_t { other, top_level, definitions, setting, conditional_definitions, values };

// The block a top-level key names.
enum class BlockKind : std::uint8_t { none, definitions, conditional_definitions, values };

// The field of a setting that the key just read names.
enum class Field : std::uint8_t { other, description, value };

struct OpenCollection {
    Role role = Role::other;
    bool is_mapping = false;
    bool awaits_key = true;
    BlockKind key_block = BlockKind::none;  // top level: the block the key just read names
    Field field = Field::other;             // setting: the field the key just read names
    std::uint32_t block = 0;                // top level and blocks: the number of the block in `blocks_`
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
    std::uint32_t block = 0;  // of a conditional definition
};

// A value set in "syscfg.vals" or "syscfg.vals.CONDITION".
struct ValueEntry {
    std::uint32_t block = 0;
    Span name;
    Span value;
};

// A conditional definitions block or a values block.
struct Block {
    BlockKind kind = BlockKind::none;
    Span key;
    Span condition;
    std::uint32_t first = 0;  // its first record in the list of its kind
};

class EventWalk {
public:
    explicit EventWalk(bool wants_settings) : wants_settings_(wants_settings) {}

    // False when the walk cannot vouch for the outcome.
    bool walk(std::string_view text);

    bool has_definitions() const { return root_is_mapping_ && root_has_keys_ && definitions_seen_; }
    std::size_t entry_count() const { return entries_.size(); }
    // The values every values block sets, and the entries of the conditional definitions blocks.
    std::size_t value_count() const { return values_.size(); }
    std::size_t conditional_entry_count() const { return conditional_entries_.size(); }
    // When summarizing: "syscfg.defs" holds something other than a mapping or nothing.
    bool definitions_malformed() const { return definitions_malformed_; }
    PackedSettings settings() const;
    OtherBlocks other_blocks() const;

private:
    bool on_event(const yaml_event_t& event);
    bool on_scalar(const yaml_event_t& event);
    bool on_top_level_key(OpenCollection& top, std::string_view key, bool is_text);
    bool on_collection_start(bool is_mapping, const yaml_char_t* tag, const yaml_char_t* anchor);
    bool on_collection_end();
    void drop_definitions();
    void open_entry(std::string_view name);
    bool block_repeats_a_name(const Block& block) const;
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
    bool definitions_malformed_ = false;
    std::vector<OpenCollection> stack_;
    // The entries of the latest "syscfg.defs", first place and last value for
    // a repeated name, as the reader keeps them. Their texts, and those of
    // the other blocks, stand in one buffer; a replaced text stays there
    // unused.
    std::vector<Entry> entries_;
    std::string texts_;
    // The other blocks, when summarizing, and what they hold in document
    // order, block after block.
    std::vector<Block> blocks_;
    std::unordered_set<std::uint64_t> block_key_hashes_;  // the keyed hashes of their keys
    std::vector<Entry> conditional_entries_;
    std::vector<ValueEntry> values_;
    // The entries by their names' keyed hashes, once there are enough of
    // them, so that no file can make the walk quadratic.
    PositionIndex positions_;
    // The entry whose fields are being read, in `entries_` or `conditional_entries_`.
    std::vector<Entry>* current_list_ = &entries_;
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
            return on_collection_end();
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
                return on_top_level_key(parent, text, is_text);
            case Role::definitions:
                // Names that typing makes into another kind are known by their
                // value text and may collapse: the reader decides those.
                if (!is_text) return false;
                open_entry(text);
                break;
            case Role::conditional_definitions:
                if (!is_text) return false;
                current_list_ = &conditional_entries_;
                current_entry_ = conditional_entries_.size();
                conditional_entries_.push_back(Entry{false, keep(text), {}, {}, parent.block});
                break;
            case Role::values:
                if (!is_text) return false;
                values_.push_back(ValueEntry{parent.block, keep(text), {}});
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
            if (parent.key_block == BlockKind::definitions) {
                if (!wants_settings_) return false;  // malformed: the reader describes it
                drop_definitions();
                // "syscfg.defs:" with nothing after it is how a file that only
                // sets values often writes it: the table shows such a file.
                definitions_malformed_ = !(typed && typed->kind() == YamlKind::null);
            }
            break;
        case Role::definitions:
        case Role::conditional_definitions:
            break;  // an entry that defines nothing; it was counted with its name
        case Role::setting:
            if (wants_settings_ && parent.field != Field::other) set_field(parent.field, text, typed);
            break;
        case Role::values:
            // As the firmware reads it, as the build's values are: a number as written.
            if (wants_settings_) {
                const bool as_written =
                    !typed || typed->kind() == YamlKind::integer || typed->kind() == YamlKind::floating;
                values_.back().value = as_written ? keep(text) : keep(firmware_default_text(*typed));
            }
            break;
        case Role::other:
            break;
    }
    return true;
}

bool EventWalk::on_top_level_key(OpenCollection& top, std::string_view key, bool is_text) {
    root_has_keys_ = true;
    top.key_block = BlockKind::none;
    if (!is_text) return true;
    if (key == definitions_block_key) {
        top.key_block = BlockKind::definitions;
        return true;
    }
    BlockKind kind = BlockKind::none;
    auto condition = block_condition(key, definitions_block_key);
    if (condition) {
        kind = BlockKind::conditional_definitions;
    } else if ((condition = block_condition(key, values_block_key))) {
        kind = BlockKind::values;
    } else {
        return true;
    }
    // The reader keeps a repeated key's value at its first place: it decides
    // those, and a key whose hash another's shares.
    if (!block_key_hashes_.insert(keyed_hash(key)).second) return false;
    top.key_block = kind;
    top.block = static_cast<std::uint32_t>(blocks_.size());
    const Span kept = keep(key);
    const auto condition_size = static_cast<std::uint32_t>(condition->size());
    blocks_.push_back(Block{kind, kept, Span{kept.offset + kept.size - condition_size, condition_size}, 0});
    return true;
}

void EventWalk::drop_definitions() {
    // "syscfg.defs" holds something other than a mapping: nothing is counted.
    definitions_seen_ = false;
    entries_.clear();
    positions_.clear();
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
        std::uint32_t block = 0;
        switch (parent.role) {
            case Role::top_level:
                switch (parent.key_block) {
                    case BlockKind::definitions:
                        if (!is_mapping) {
                            if (!wants_settings_) return false;  // malformed: the reader describes it
                            drop_definitions();
                            definitions_malformed_ = true;
                            break;
                        }
                        // A repeated "syscfg.defs" replaces the earlier one.
                        role = Role::definitions;
                        drop_definitions();
                        definitions_seen_ = true;
                        definitions_malformed_ = false;
                        break;
                    case BlockKind::conditional_definitions:
                    case BlockKind::values: {
                        // Anything but a mapping (or nothing) holds no settings.
                        if (!is_mapping) break;
                        const bool values = parent.key_block == BlockKind::values;
                        role = values ? Role::values : Role::conditional_definitions;
                        block = parent.block;
                        blocks_[block].first =
                            static_cast<std::uint32_t>(values ? values_.size() : conditional_entries_.size());
                        break;
                    }
                    case BlockKind::none:
                        break;
                }
                break;
            case Role::definitions:
            case Role::conditional_definitions:
                if (is_mapping) {
                    role = Role::setting;
                    (*current_list_)[current_entry_].defines = true;
                }
                break;
            case Role::setting:
                if (wants_settings_ && parent.field != Field::other) return false;  // its text needs the value
                break;
            case Role::values:
                if (wants_settings_) return false;  // the value's text needs the whole value
                break;
            case Role::other:
                break;
        }
        stack_.push_back({role, is_mapping, true, BlockKind::none, Field::other, block});
        return true;
    }
    stack_.push_back({role, is_mapping});
    return true;
}

bool EventWalk::on_collection_end() {
    const OpenCollection closed = stack_.back();
    stack_.pop_back();
    if (!stack_.empty() && stack_.back().is_mapping) stack_.back().awaits_key = true;
    if (closed.role == Role::conditional_definitions || closed.role == Role::values)
        return !block_repeats_a_name(blocks_[closed.block]);
    return true;
}

// A name written twice in a block keeps its first place and takes its last
// value: the reader decides those.
bool EventWalk::block_repeats_a_name(const Block& block) const {
    std::vector<std::string_view> names;
    if (block.kind == BlockKind::values) {
        for (std::size_t at = block.first; at < values_.size(); ++at) names.push_back(text_of(values_[at].name));
    } else {
        for (std::size_t at = block.first; at < conditional_entries_.size(); ++at)
            names.push_back(text_of(conditional_entries_[at].name));
    }
    if (names.size() < PositionIndex::min_list_size) {
        for (std::size_t at = 1; at < names.size(); ++at)
            if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(at), names[at]) !=
                names.begin() + static_cast<std::ptrdiff_t>(at))
                return true;
        return false;
    }
    // Equal hashes of different names only hand the file to the reader.
    std::vector<std::uint64_t> hashes;
    hashes.reserve(names.size());
    for (const auto name : names) hashes.push_back(keyed_hash(name));
    std::sort(hashes.begin(), hashes.end());
    return std::adjacent_find(hashes.begin(), hashes.end()) != hashes.end();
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
    current_list_ = &entries_;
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
    Entry& entry = (*current_list_)[current_entry_];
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

OtherBlocks EventWalk::other_blocks() const {
    OtherBlocks other;
    for (const Entry& entry : conditional_entries_)
        if (entry.defines)
            other.add_setting(text_of(blocks_[entry.block].condition), text_of(entry.name), text_of(entry.description),
                              text_of(entry.default_text));
    for (const ValueEntry& value : values_)
        other.add_value(text_of(blocks_[value.block].condition), text_of(value.name), text_of(value.value));
    return other;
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

// The counting of the full readers, from one load of the document: a file
// that only sets values often writes "syscfg.defs:" empty, which comes here.
ConfigCounting count_with_full_reader(std::string_view bytes) {
    try {
        auto document = load_yaml_document(bytes, tree_read_options);
        if (!document) return {document.failure(), 0};
        ConfigCounting counting{counting_of(definitions_of(*document)), 0};
        if (const auto blocks = syscfg_blocks_of(std::move(*document))) {
            counting.values = set_value_count(*blocks);
            counting.conditional_entries = conditional_entry_count(*blocks);
        }
        return counting;
    } catch (const std::exception& error) {
        return {failure_of(error), 0};
    }
}

}  // namespace

ConfigCounting count_config_definitions_from_bytes(std::string_view bytes) {
    try {
        std::string storage;
        EventWalk walk(false);
        if (walk.walk(yaml_parser_input(bytes, storage))) {
            if (!walk.has_definitions()) return {NoDefinitions{}, walk.value_count(), walk.conditional_entry_count()};
            return {CountedDefinitions{walk.entry_count()}, walk.value_count(), walk.conditional_entry_count()};
        }
        return count_with_full_reader(bytes);
    } catch (const std::exception& error) {
        return {failure_of(error), 0};
    }
}

FileSettings counted_file(const ConfigCounting& counting) {
    FileSettings file;
    if (const auto* counted = std::get_if<CountedDefinitions>(&counting.definitions)) file.count = counted->entries;
    if (!is_refused(counting.definitions)) {
        file.value_count = counting.values;
        file.conditional_count = counting.conditional_entries;
    }
    return file;
}

FileSettings count_config_bytes(std::string_view bytes) { return counted_file(count_config_definitions_from_bytes(bytes)); }

FileSettings summarize_config_bytes(std::string_view bytes) {
    try {
        std::string storage;
        EventWalk walk(true);
        if (walk.walk(yaml_parser_input(bytes, storage))) {
            FileSettings file;
            if (walk.has_definitions()) {
                file.count = walk.entry_count();
                file.settings = walk.settings();
            }
            file.other = walk.other_blocks();
            if (!walk.definitions_malformed()) {
                file.value_count = walk.value_count();
                file.conditional_count = walk.conditional_entry_count();
            }
            return file;
        }
        return summarize_with_full_reader(bytes);
    } catch (const std::exception&) {
        return {};
    }
}

FileSettings summarize_with_full_reader(std::string_view bytes) {
    const DefinitionsReading reading = read_config_definitions_from_bytes(bytes, tree_read_options);
    FileSettings file = summary_of(reading);
    if (std::holds_alternative<Failure>(reading)) return file;
    const auto blocks = read_syscfg_blocks(bytes, tree_read_options);
    if (!blocks) return file;
    if (!is_refused(reading)) {
        file.value_count = set_value_count(*blocks);
        file.conditional_count = conditional_entry_count(*blocks);
    }
    for (const SyscfgBlock& block : blocks->definitions) {
        if (block.condition.empty()) continue;  // "syscfg.defs", summarized above
        for (const auto& [key, entry] : *block.settings)
            if (is_definition(entry))
                file.other.add_setting(block.condition, value_text(key), description_text(entry),
                                       value_text(default_value(entry)));
    }
    for (const SyscfgBlock& block : blocks->values)
        for (const auto& [key, value] : *block.settings)
            file.other.add_value(block.condition, value_text(key), firmware_default_text(value));
    return file;
}

}  // namespace velmora
