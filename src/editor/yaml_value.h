#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/position_index.h"

namespace velmora {

enum class YamlKind : std::uint8_t {
    null,
    boolean,
    integer,
    floating,
    text,
    date,
    date_time,
    binary,
    sequence,
    mapping,
    set,
    ordered_map,
    pairs,
};

// A calendar date (the time fields stay zero), or a date and time of day.
struct YamlTimestamp {
    std::int16_t year = 1;
    std::uint8_t month = 1;
    std::uint8_t day = 1;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::int32_t microsecond = 0;
    std::optional<std::int16_t> offset_minutes;  // present when the scalar named a zone

    friend bool operator==(const YamlTimestamp&, const YamlTimestamp&) = default;
};

class YamlSequence;
class YamlMapping;

// A value as loaded from a YAML 1.1 document. Collections are shared, so an
// alias refers to its anchored collection instead of copying it. An alias
// inside its own anchor becomes a reference: it does not own the enclosing
// collection (so no ownership cycle forms) and reaches it only while the
// enclosing value is alive.
class YamlValue {
public:
    YamlValue() = default;  // null

    static YamlValue boolean(bool value);
    static YamlValue integer(std::int64_t value);
    // `decimal`: an optional '-' and digits without leading zeros, for an
    // integer outside the range of std::int64_t.
    static YamlValue big_integer(std::string decimal);
    static YamlValue floating(double value);
    static YamlValue text(std::string value);
    static YamlValue binary(std::string bytes);
    static YamlValue date(YamlTimestamp value);
    static YamlValue date_time(YamlTimestamp value);
    static YamlValue sequence(std::shared_ptr<YamlSequence> items);
    // `kind` is mapping, set, ordered_map or pairs.
    static YamlValue mapping(YamlKind kind, std::shared_ptr<YamlMapping> entries);
    static YamlValue reference_to(std::weak_ptr<YamlSequence> items);
    static YamlValue reference_to(YamlKind kind, std::weak_ptr<YamlMapping> entries);

    YamlKind kind() const;
    bool is_collection() const { return kind() >= YamlKind::sequence; }
    // An alias inside its own anchor: the enclosing collection, not a copy of it.
    bool is_reference() const;

    bool as_bool() const;
    // The integer when it fits; nothing for a big integer or another kind.
    std::optional<std::int64_t> as_int64() const;
    double as_double() const;
    // The characters of a text, or the bytes of binary data.
    const std::string& as_text() const;
    const YamlTimestamp& as_timestamp() const;
    // The collection, or null for another kind (and for a reference whose
    // enclosing value is gone).
    const YamlSequence* as_sequence() const;
    const YamlMapping* as_mapping() const;

    // Decimal digits of a big integer; null for any other value.
    const std::string* big_integer_decimal() const;

    // For taking a freshly loaded value apart without copying it: the
    // mapping when this value alone owns it (no alias shares it), else null.
    YamlMapping* unshared_mapping();
    // Moves the characters of a text out, leaving it empty.
    std::string release_text();

private:
    // Each kind has alternatives of its own, so the alternative names the
    // kind and no separate field is needed: a value takes 40 bytes.
    struct BigInteger {
        std::string decimal;
    };
    struct Binary {
        std::string bytes;
    };
    struct Date {
        YamlTimestamp value;
    };
    struct DateTime {
        YamlTimestamp value;
    };
    struct OwnedMapping {
        std::shared_ptr<YamlMapping> entries;
        YamlKind kind;
    };
    struct EnclosingMapping {
        std::weak_ptr<YamlMapping> entries;
        YamlKind kind;
    };
    using Data = std::variant<std::monostate, bool, std::int64_t, BigInteger, double, std::string, Binary, Date,
                              DateTime, std::shared_ptr<YamlSequence>, std::weak_ptr<YamlSequence>, OwnedMapping,
                              EnclosingMapping>;

    explicit YamlValue(Data data) : data_(std::move(data)) {}

    Data data_;
};

inline YamlKind YamlValue::kind() const {
    static constexpr YamlKind by_alternative[] = {
        YamlKind::null,   YamlKind::boolean, YamlKind::integer,   YamlKind::integer,  YamlKind::floating,
        YamlKind::text,   YamlKind::binary,  YamlKind::date,      YamlKind::date_time, YamlKind::sequence,
        YamlKind::sequence};
    const std::size_t alternative = data_.index();
    if (alternative < std::size(by_alternative)) return by_alternative[alternative];
    if (const auto* owned = std::get_if<OwnedMapping>(&data_)) return owned->kind;
    return std::get<EnclosingMapping>(data_).kind;
}

// What walking a collection in full costs, counted while it is built so that
// limits hold without walking it: `nodes` counts every node an expansion of its
// aliases would visit (long texts count one per 64 bytes), `height` the
// deepest nesting, both through aliases.
struct YamlExtent {
    std::uint64_t nodes = 1;
    std::uint32_t height = 1;
};

class YamlSequence {
public:
    std::vector<YamlValue> items;
    YamlExtent extent;
};

struct YamlPair {
    YamlPair() = default;
    YamlPair(YamlValue&& pair_key, YamlValue&& pair_value) : key(std::move(pair_key)), value(std::move(pair_value)) {}
    YamlPair(const YamlValue& pair_key, const YamlValue& pair_value) : key(pair_key), value(pair_value) {}

    YamlValue key;
    YamlValue value;
};

// Key and value pairs in the order in which their keys were first written.
class YamlMapping {
public:
    const std::vector<YamlPair>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    const YamlValue* find(const YamlValue& key) const;
    const YamlValue* find(std::string_view text_key) const;

    // A new key goes to the end; a known key keeps its place and takes the new
    // value.
    void assign(YamlPair&& pair);
    void assign(YamlValue key, YamlValue value) { assign(YamlPair(std::move(key), std::move(value))); }
    // Adds the pair without looking for its key (ordered maps and pairs keep
    // every pair); never mixed with assign on one mapping.
    void append(YamlValue key, YamlValue value);
    void reserve(std::size_t count) { entries_.reserve(count); }
    // Moves the pairs out, leaving the mapping empty; the index, if built,
    // goes with them (positions keyed by yaml_key_hash).
    std::vector<YamlPair> release_entries(PositionIndex* index = nullptr);

    YamlExtent extent;

private:
    std::optional<std::size_t> position_of(const YamlValue& key) const;

    std::vector<YamlPair> entries_;
    PositionIndex index_;
};

// Two keys are the same key when they have the same kind and the same value
// (so 0x10 and 16 are one key, while the text "16" is another).
bool same_yaml_key(const YamlValue& a, const YamlValue& b);
std::size_t yaml_key_hash(const YamlValue& key);
// yaml_key_hash of a text key.
std::size_t yaml_text_key_hash(std::string_view text);

// "int", "float", "bool" and "str" for those kinds (header generation reads
// them); the others only tell kinds apart.
std::string_view kind_name(const YamlValue& value);

// False for null, false, zero, the empty text and empty collections or data.
bool is_truthy(const YamlValue& value);

// The text by which a value is shown and written into a header.
std::string value_text(const YamlValue& value);

// The shortest text that reads back as the same double, laid out as the
// table and headers show floats: "1.0", "0.0001", "1e-05", "1e+16", "inf".
std::string float_text(double value);

}  // namespace velmora
