// Composition: libyaml's parse events become values. libyaml only parses;
// anchors, aliases, merge keys, tags, typing and the limits are ours.
#include "yaml/yaml_composer.h"

#include <yaml.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/keyed_hash.h"
#include "common/text_file.h"
#include "common/utf8.h"
#include "yaml/libyaml_handles.h"
#include "yaml/yaml_scalar_typing.h"

namespace velmora {
namespace {

constexpr std::string_view repository_prefix = "tag:yaml.org,2002:";

struct Position {
    std::size_t line = 0;    // from 0, as libyaml counts
    std::size_t column = 0;  // in characters, from 0
};

Position position_of(const yaml_mark_t& mark) { return {mark.line, mark.column}; }

std::string location(Position position) {
    return "line " + std::to_string(position.line + 1) + ", column " + std::to_string(position.column + 1);
}

std::string where(Position position) { return location(position) + ": "; }

Failure failure_at(const yaml_mark_t& mark, const std::string& what) {
    return Failure{where(position_of(mark)) + what};
}

bool is_continuation_byte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Line and column of a byte offset, counting line breaks as libyaml does:
// LF, CR LF, lone CR, NEL, LS and PS.
Position position_at_offset(std::string_view text, std::size_t offset) {
    Position position;
    offset = std::min(offset, text.size());
    for (std::size_t i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool crlf_first = byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        const bool nel = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85;
        const bool ls_ps = byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                           (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xA8;
        if (byte == '\n' || (byte == '\r' && !crlf_first) || nel || ls_ps) {
            position.line += 1;
            position.column = 0;
            i += nel ? 1 : ls_ps ? 2 : 0;
        } else if (!is_continuation_byte(byte) && !crlf_first) {
            position.column += 1;
        }
    }
    return position;
}

std::string hex_code(unsigned value, int digits) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
    return out;
}

// Types of the YAML 1.1 repository, by what they tag.
bool is_scalar_type(std::string_view type) {
    return type == "str" || type == "int" || type == "float" || type == "bool" || type == "null" ||
           type == "timestamp" || type == "binary";
}
bool is_collection_type(std::string_view type) {
    return type == "seq" || type == "map" || type == "set" || type == "omap" || type == "pairs";
}

std::string short_tag(std::string_view tag) {
    if (tag.starts_with(repository_prefix)) return "!!" + std::string(tag.substr(repository_prefix.size()));
    return std::string(tag);
}

std::string_view kind_phrase(YamlKind kind) {
    switch (kind) {
        case YamlKind::sequence: return "a sequence";
        case YamlKind::set: return "a set";
        case YamlKind::ordered_map: return "an ordered map";
        case YamlKind::pairs: return "pairs";
        default: return "a mapping";
    }
}

// The parts of a libyaml event that the composer reads, as views.
std::string_view view(const yaml_char_t* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

struct Anchor {
    YamlValue value;  // a reference while its collection is still open
    YamlExtent extent;
    bool open = false;
    std::uint64_t generation = 0;
};

// A collection whose end has not been seen yet.
struct Frame {
    YamlKind kind = YamlKind::sequence;
    yaml_mark_t start{};
    YamlSequence* sequence = nullptr;  // for a sequence
    YamlMapping* mapping = nullptr;    // for the other kinds
    bool has_key = false;
    bool key_is_merge = false;
    YamlValue key;
    std::size_t key_line = 0;
    std::vector<YamlValue> merges;  // values of "<<": mappings, or sequences of mappings
    std::size_t first_pending = 0;  // where its items or pairs start on the pending stack
    YamlExtent extent;
    std::string_view anchor;  // in the storage
    std::uint64_t anchor_generation = 0;
};

class Composer {
public:
    Composer(std::size_t text_size, const YamlReadOptions& options)
        : options_(options), storage_(std::make_shared<YamlStorage>(2 * text_size)) {
        // Room for what a typical file holds open at once, so that the
        // stacks seldom grow.
        stack_.reserve(8);
        pending_items_.reserve(16);
        pending_pairs_.reserve(std::min<std::size_t>(text_size / 16 + 16, 4096));
    }

    Result<YamlDocument> compose(std::string_view text);

private:
    std::optional<Failure> on_event(const yaml_event_t& event);
    std::optional<Failure> on_scalar(const yaml_event_t& event);
    std::optional<Failure> on_collection_start(const yaml_event_t& event, bool is_mapping);
    std::optional<Failure> on_collection_end();
    std::optional<Failure> on_alias(const yaml_event_t& event);
    std::optional<Failure> add_node(YamlValue value, YamlExtent extent, const yaml_mark_t& mark, bool is_merge_key);
    std::optional<Failure> check_merge_source(const YamlValue& source, const yaml_mark_t& mark) const;
    void apply_merges(Frame& frame);
    void set_pairs_noting_repeats(Frame& frame);
    void define_anchor(std::string_view name, YamlValue value, YamlExtent extent, bool open);
    bool awaits_key() const;
    // The tag a node is read with: a local tag dropped where the options say so.
    std::string_view effective_tag(std::string_view tag, const yaml_mark_t& mark);

    YamlReadOptions options_;
    std::vector<YamlDroppedTag> dropped_tags_;
    std::shared_ptr<YamlStorage> storage_;
    std::vector<Frame> stack_;
    // Items and pairs of the open collections, innermost last. Each collection
    // copies its own into the storage at its end, in the exact size.
    std::vector<YamlValue> pending_items_;
    std::vector<YamlPair> pending_pairs_;
    std::vector<std::size_t> pending_key_lines_;  // where each pending pair's key stands
    std::vector<std::uint32_t> repeated_places_;  // scratch for set_pairs
    std::vector<YamlRepeatedKey> repeated_keys_;
    std::size_t unlisted_repeated_keys_ = 0;
    std::size_t first_unlisted_line_ = 0;
    std::unordered_map<std::string, Anchor, KeyedTextHash, std::equal_to<>> anchors_;
    std::uint64_t anchor_generation_ = 0;
    std::uint64_t alias_nodes_ = 0;
    std::uint64_t alias_text_bytes_ = 0;
    bool seen_document_ = false;
    bool finished_ = false;
    YamlValue root_;
};

Failure invalid_utf8_failure(std::string_view bytes, std::size_t offset) {
    return Failure{where(position_at_offset(bytes, offset)) + "invalid UTF-8 byte 0x" +
                   hex_code(static_cast<unsigned char>(bytes[offset]), 2)};
}

Failure parser_failure(yaml_parser_t& parser, std::string_view text) {
    switch (parser.error) {
        case YAML_MEMORY_ERROR:
            return Failure{"out of memory while parsing"};
        case YAML_READER_ERROR: {
            // libyaml checks the encoding as it reads; a bad sequence at or
            // before where it stopped is described by its own lead byte.
            const auto invalid = find_invalid_utf8(text);
            if (invalid && *invalid <= parser.problem_offset) return invalid_utf8_failure(text, *invalid);
            const Position position = position_at_offset(text, parser.problem_offset);
            if (parser.problem_value >= 0 && std::strcmp(parser.problem, "control characters are not allowed") == 0)
                return Failure{where(position) + "character U+" +
                               hex_code(static_cast<unsigned>(parser.problem_value), 4) +
                               " is not allowed in YAML text"};
            return Failure{where(position) + parser.problem};
        }
        default: {
            std::string description = where(position_of(parser.problem_mark)) + (parser.problem ? parser.problem : "syntax error");
            if (parser.context)
                description += " (" + std::string(parser.context) + " at " + location(position_of(parser.context_mark)) + ")";
            return Failure{description};
        }
    }
}

Result<YamlDocument> Composer::compose(std::string_view text) {
    ParserHandle parser;
    if (!parser.ready()) return Failure{"out of memory while parsing"};
    // libyaml asserts on a null input, which an empty view may carry.
    const char* input = text.data() ? text.data() : "";
    yaml_parser_set_input_string(parser.get(), reinterpret_cast<const unsigned char*>(input), text.size());
    yaml_parser_set_encoding(parser.get(), YAML_UTF8_ENCODING);
    while (!finished_) {
        EventHandle event;
        if (!yaml_parser_parse(parser.get(), event.get())) return parser_failure(*parser.get(), text);
        if (auto failure = on_event(*event)) return std::move(*failure);
    }
    return YamlDocument{std::move(storage_), root_, std::move(repeated_keys_), unlisted_repeated_keys_,
                        first_unlisted_line_, std::move(dropped_tags_)};
}

std::optional<Failure> Composer::on_event(const yaml_event_t& event) {
    switch (event.type) {
        case YAML_DOCUMENT_START_EVENT:
            if (seen_document_)
                return failure_at(event.start_mark, "expected a single document, but found another document");
            seen_document_ = true;
            return std::nullopt;
        case YAML_SCALAR_EVENT:
            return on_scalar(event);
        case YAML_SEQUENCE_START_EVENT:
            return on_collection_start(event, false);
        case YAML_MAPPING_START_EVENT:
            return on_collection_start(event, true);
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT:
            return on_collection_end();
        case YAML_ALIAS_EVENT:
            return on_alias(event);
        case YAML_STREAM_END_EVENT:
            finished_ = true;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

bool Composer::awaits_key() const {
    if (stack_.empty()) return false;
    const Frame& frame = stack_.back();
    return (frame.kind == YamlKind::mapping || frame.kind == YamlKind::set) && !frame.has_key;
}

std::string_view Composer::effective_tag(std::string_view tag, const yaml_mark_t& mark) {
    // libyaml resolves "!!x" to the repository's prefix: what still starts
    // with "!" and says more is a local tag.
    if (!options_.drop_local_tags || tag.size() < 2 || tag.front() != '!') return tag;
    if (dropped_tags_.size() < yaml_max_listed_dropped_tags)
        dropped_tags_.push_back({std::string(tag), mark.line + 1});
    return {};
}

std::optional<Failure> Composer::on_scalar(const yaml_event_t& event) {
    const auto& scalar = event.data.scalar;
    const std::string_view text(reinterpret_cast<const char*>(scalar.value), scalar.length);
    const std::string_view written_tag = view(scalar.tag);
    const std::string_view tag = effective_tag(written_tag, event.start_mark);
    // A plain scalar whose tag was dropped is typed as if it had none.
    const bool plain = scalar.style == YAML_PLAIN_SCALAR_STYLE && (scalar.plain_implicit || tag != written_tag);

    bool is_merge_key = false;
    YamlValue value;
    const auto take = [&](const Result<YamlValue>& typed) -> std::optional<Failure> {
        if (!typed.ok()) return failure_at(event.start_mark, typed.error());
        value = typed.value();
        return std::nullopt;
    };
    // Only plain scalars are typed: without a tag, or with the non-specific
    // tag "!", which leaves a plain scalar to typing. A quoted or block
    // scalar is a text, whatever libyaml's implicit flag says for "! '12'".
    if (tag.empty() || tag == "!") {
        if (!plain) {
            value = YamlValue::text(text);
        } else if (text == "<<" && awaits_key()) {
            is_merge_key = true;
            value = YamlValue::text(text);
        } else if (plain_scalar_is_text(text)) {
            value = YamlValue::text(text);  // spares typing the common case
        } else if (auto failure = take(resolve_plain_scalar(text, *storage_))) {
            return failure;
        }
    } else if (tag.starts_with(repository_prefix)) {
        const std::string_view type = tag.substr(repository_prefix.size());
        if (is_collection_type(type))
            return failure_at(event.start_mark, "the tag " + short_tag(tag) + " needs a collection, not a scalar");
        if (!is_scalar_type(type)) return failure_at(event.start_mark, "the tag " + short_tag(tag) + " is not allowed");
        if (auto failure = take(construct_tagged_scalar(type, text, *storage_))) return failure;
    } else {
        return failure_at(event.start_mark, "the tag " + short_tag(tag) + " is not allowed");
    }
    // A text still views the event's bytes, which go with the event.
    if (value.kind() == YamlKind::text) value = YamlValue::text(storage_->copy(text));
    else if (value.kind() == YamlKind::integer || value.kind() == YamlKind::floating)
        value = YamlValue::written_as(*storage_, value, text);

    // A long text costs more to show or copy than a short one.
    const YamlExtent extent{1 + text.size() / 64, 0, yaml_scalar_text_bound(text.size())};
    if (scalar.anchor) define_anchor(view(scalar.anchor), value, extent, false);
    return add_node(value, extent, event.start_mark, is_merge_key);
}

std::optional<Failure> Composer::on_collection_start(const yaml_event_t& event, bool is_mapping) {
    if (stack_.size() >= yaml_max_nesting)
        return failure_at(event.start_mark,
                          "collections nested deeper than " + std::to_string(yaml_max_nesting) + " levels");
    const std::string_view tag = effective_tag(
        is_mapping ? view(event.data.mapping_start.tag) : view(event.data.sequence_start.tag), event.start_mark);
    const std::string_view anchor = is_mapping ? view(event.data.mapping_start.anchor)
                                               : view(event.data.sequence_start.anchor);
    YamlKind kind = is_mapping ? YamlKind::mapping : YamlKind::sequence;
    if (!tag.empty() && tag != "!") {
        const std::string_view type =
            tag.starts_with(repository_prefix) ? tag.substr(repository_prefix.size()) : std::string_view();
        bool fits = true;
        if (type == "map") fits = is_mapping;
        else if (type == "set") kind = YamlKind::set, fits = is_mapping;
        else if (type == "seq") fits = !is_mapping;
        else if (type == "omap") kind = YamlKind::ordered_map, fits = !is_mapping;
        else if (type == "pairs") kind = YamlKind::pairs, fits = !is_mapping;
        else if (is_scalar_type(type))
            return failure_at(event.start_mark, "the tag " + short_tag(tag) + " needs a scalar, not a collection");
        else
            return failure_at(event.start_mark, "the tag " + short_tag(tag) + " is not allowed");
        if (!fits)
            return failure_at(event.start_mark, "the tag " + short_tag(tag) + " does not fit " +
                                                    (is_mapping ? "a mapping" : "a sequence"));
    }

    Frame& frame = stack_.emplace_back();
    frame.kind = kind;
    frame.start = event.start_mark;
    if (kind == YamlKind::sequence) {
        frame.sequence = storage_->new_sequence();
        frame.first_pending = pending_items_.size();
    } else {
        frame.mapping = storage_->new_mapping();
        frame.first_pending = pending_pairs_.size();
    }
    if (!anchor.empty()) {
        // Until its end, an alias to it refers back to it instead of copying.
        YamlValue reference = kind == YamlKind::sequence ? YamlValue::reference_to(frame.sequence)
                                                         : YamlValue::reference_to(kind, frame.mapping);
        define_anchor(anchor, reference, YamlExtent{1, 0}, true);
        frame.anchor = storage_->copy(anchor);
        frame.anchor_generation = anchor_generation_;
    }
    return std::nullopt;
}

std::optional<Failure> Composer::on_collection_end() {
    Frame& frame = stack_.back();
    if (frame.extent.height > yaml_max_nesting)
        return failure_at(frame.start, "collections nested deeper than " + std::to_string(yaml_max_nesting) +
                                           " levels through aliases");
    YamlValue value;
    if (frame.kind == YamlKind::sequence) {
        const auto first = pending_items_.begin() + static_cast<std::ptrdiff_t>(frame.first_pending);
        storage_->set_items(*frame.sequence, {first, pending_items_.end()});
        pending_items_.erase(first, pending_items_.end());
        frame.sequence->extent = frame.extent;
        value = YamlValue::sequence(frame.sequence);
    } else {
        const auto first = pending_pairs_.begin() + static_cast<std::ptrdiff_t>(frame.first_pending);
        if (!frame.merges.empty()) apply_merges(frame);
        else if (frame.kind == YamlKind::ordered_map || frame.kind == YamlKind::pairs)
            storage_->set_listed_pairs(*frame.mapping, {first, pending_pairs_.end()});
        else
            set_pairs_noting_repeats(frame);
        pending_pairs_.erase(first, pending_pairs_.end());
        pending_key_lines_.resize(pending_pairs_.size());
        frame.mapping->extent = frame.extent;
        value = YamlValue::mapping(frame.kind, frame.mapping);
    }
    if (!frame.anchor.empty()) {
        // Only if no node inside has taken the anchor's name since.
        auto found = anchors_.find(frame.anchor);
        if (found != anchors_.end() && found->second.generation == frame.anchor_generation)
            found->second = Anchor{value, frame.extent, false, frame.anchor_generation};
    }
    const YamlExtent extent = frame.extent;
    const yaml_mark_t start = frame.start;
    stack_.pop_back();
    return add_node(value, extent, start, false);
}

std::optional<Failure> Composer::on_alias(const yaml_event_t& event) {
    const std::string_view name = view(event.data.alias.anchor);
    const auto found = anchors_.find(name);
    if (found == anchors_.end())
        return failure_at(event.start_mark, "found undefined alias '" + std::string(name) + "'");
    const Anchor& anchor = found->second;
    if (!anchor.open) {
        alias_nodes_ += anchor.extent.nodes;
        if (alias_nodes_ > yaml_max_alias_nodes)
            return failure_at(event.start_mark, "aliases expand the document past " +
                                                    std::to_string(yaml_max_alias_nodes) + " nodes");
        alias_text_bytes_ += anchor.extent.text_bytes;
        if (alias_text_bytes_ > yaml_max_alias_text_bytes)
            return failure_at(event.start_mark, "aliases expand the document's text past " +
                                                    std::to_string(yaml_max_alias_text_bytes) + " bytes");
    }
    return add_node(anchor.value, anchor.extent, event.start_mark, false);
}

void Composer::define_anchor(std::string_view name, YamlValue value, YamlExtent extent, bool open) {
    // A name defined again stands for its latest node from here on.
    anchors_.insert_or_assign(std::string(name), Anchor{value, extent, open, ++anchor_generation_});
}

std::optional<Failure> Composer::add_node(YamlValue value, YamlExtent extent, const yaml_mark_t& mark,
                                          bool is_merge_key) {
    if (stack_.empty()) {
        root_ = value;
        return std::nullopt;
    }
    Frame& parent = stack_.back();
    parent.extent.nodes += extent.nodes;
    parent.extent.text_bytes += extent.text_bytes;
    const bool is_merge_source = parent.has_key && parent.key_is_merge;
    if (!is_merge_source) parent.extent.height = std::max(parent.extent.height, extent.height + 1);
    switch (parent.kind) {
        case YamlKind::sequence:
            pending_items_.push_back(value);
            return std::nullopt;
        case YamlKind::ordered_map:
        case YamlKind::pairs: {
            const YamlMapping* item = value.kind() == YamlKind::mapping && !value.is_reference()
                                          ? value.as_mapping()
                                          : nullptr;
            if (!item || item->size() != 1)
                return failure_at(mark, std::string(kind_phrase(parent.kind)) +
                                            " lists mappings of one key each");
            pending_pairs_.push_back(item->entries().front());
            pending_key_lines_.push_back(mark.line + 1);
            return std::nullopt;
        }
        default:
            break;
    }
    if (!parent.has_key) {
        if (value.is_collection())
            return failure_at(mark, std::string(kind_phrase(value.kind())) + " cannot be a mapping key");
        parent.key = value;
        parent.key_line = mark.line + 1;
        parent.has_key = true;
        parent.key_is_merge = is_merge_key;
        return std::nullopt;
    }
    parent.has_key = false;
    if (is_merge_source) {
        if (auto failure = check_merge_source(value, mark)) return failure;
        // Merged pairs land in this mapping itself, a level above where they
        // stood (two for a sequence of mappings).
        const std::uint32_t merged_height = value.kind() == YamlKind::sequence ? extent.height - 1 : extent.height;
        parent.extent.height = std::max(parent.extent.height, merged_height);
        parent.merges.push_back(value);
    } else if (parent.kind == YamlKind::set) {
        pending_pairs_.push_back({parent.key, YamlValue{}});  // a set keeps its keys only
        pending_key_lines_.push_back(parent.key_line);
    } else {
        pending_pairs_.push_back({parent.key, value});
        pending_key_lines_.push_back(parent.key_line);
    }
    return std::nullopt;
}

void Composer::set_pairs_noting_repeats(Frame& frame) {
    const std::span<const YamlPair> pairs(pending_pairs_.data() + frame.first_pending,
                                          pending_pairs_.size() - frame.first_pending);
    repeated_places_.clear();
    storage_->set_pairs(*frame.mapping, pairs, &repeated_places_);
    if (repeated_places_.empty()) return;
    const std::size_t listed = std::min(repeated_places_.size(), yaml_max_listed_repeated_keys - repeated_keys_.size());
    if (listed < repeated_places_.size()) {
        if (unlisted_repeated_keys_ == 0)
            first_unlisted_line_ = pending_key_lines_[frame.first_pending + repeated_places_[listed]];
        unlisted_repeated_keys_ += repeated_places_.size() - listed;
    }
    if (listed == 0) return;
    // The mapping is the value of the key each enclosing mapping holds open.
    auto path = std::make_shared<std::vector<std::string>>();
    for (std::size_t level = 0; level + 1 < stack_.size(); ++level)
        if (stack_[level].mapping && stack_[level].has_key) path->push_back(value_text(stack_[level].key));
    for (std::size_t repeat = 0; repeat < listed; ++repeat) {
        const std::uint32_t place = repeated_places_[repeat];
        repeated_keys_.push_back({path, value_text(pairs[place].key), pending_key_lines_[frame.first_pending + place]});
    }
}

std::optional<Failure> Composer::check_merge_source(const YamlValue& source, const yaml_mark_t& mark) const {
    const auto is_merged_mapping = [](const YamlValue& value) {
        return value.kind() == YamlKind::mapping && !value.is_reference();
    };
    const auto inside_itself = [&] {
        return failure_at(mark, "a mapping cannot merge a mapping that contains it");
    };
    if (source.is_reference()) return inside_itself();
    if (is_merged_mapping(source)) return std::nullopt;
    if (source.kind() == YamlKind::sequence) {
        for (const auto& item : source.as_sequence()->items) {
            if (item.is_reference()) return inside_itself();
            if (!is_merged_mapping(item))
                return failure_at(mark, "a merge key needs a mapping or a sequence of mappings, but the sequence holds " +
                                            std::string(kind_name(item)));
        }
        return std::nullopt;
    }
    return failure_at(mark, "a merge key needs a mapping or a sequence of mappings, not " +
                                std::string(kind_name(source)));
}

// Merge keys as YAML 1.1 defines them, laid out through the rule for repeated
// keys (first place, last value): the merged pairs stand before the mapping's
// own pairs, and the mappings of a merge sequence stand last one first. So the
// mapping's own keys win over merged ones, and earlier mappings of a sequence
// win over later ones, while merged keys keep the order of their sources.
void Composer::apply_merges(Frame& frame) {
    std::vector<YamlPair> merged;
    const auto take = [&](const YamlMapping& source) {
        for (const auto& [key, value] : source)
            merged.push_back({key, frame.kind == YamlKind::set ? YamlValue{} : value});
    };
    for (const YamlValue& source : frame.merges) {
        if (source.kind() == YamlKind::mapping) {
            take(*source.as_mapping());
        } else {
            const auto items = source.as_sequence()->items;
            for (auto item = items.rbegin(); item != items.rend(); ++item) take(*item->as_mapping());
        }
    }
    merged.insert(merged.end(), pending_pairs_.begin() + static_cast<std::ptrdiff_t>(frame.first_pending),
                  pending_pairs_.end());
    storage_->set_pairs(*frame.mapping, merged);  // the same object, so references to it stay valid
}

}  // namespace

std::string_view yaml_parser_input(std::string_view bytes, std::string& storage) {
    // Invalid UTF-8 is found by libyaml, which reads every byte of a document
    // that loads.
    if (starts_with_byte_order_mark(bytes)) bytes.remove_prefix(utf8_byte_order_mark.size());
    if (bytes.find('\r') == std::string_view::npos) return bytes;
    storage = normalize_line_endings(bytes);
    return storage;
}

Result<YamlDocument> load_yaml_document(std::string_view bytes, const YamlReadOptions& options) {
    try {
        std::string normalized;
        const std::string_view text = yaml_parser_input(bytes, normalized);
        Composer composer(text.size(), options);
        return composer.compose(text);
    } catch (const std::exception& error) {
        return failure_of(error);
    } catch (...) {
        return Failure{"unexpected error while reading YAML"};
    }
}

}  // namespace velmora
