#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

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
class YamlStorage;
struct YamlWrittenNumber;

// What each node may add to a value text around its own: brackets, quotes,
// ", " or ": " between items and "(" ")" around listed pairs, "[...]" for a
// collection inside itself.
inline constexpr std::uint64_t yaml_text_bytes_per_node = 8;

// An upper bound of what a scalar written as `source` (the characters its
// event holds) adds to a value text: inside a collection a byte of text or
// binary data prints as at most 4 ("\x01"); decimal digits of an integer
// written in hex, octal or binary are fewer than 4 per character; and no other
// kind's text (a float, a date and time, None) is longer than 32.
constexpr std::uint64_t yaml_scalar_text_bound(std::size_t source_size) {
    const std::uint64_t escaped = 4 * std::uint64_t{source_size};
    return yaml_text_bytes_per_node + (escaped > 32 ? escaped : 32);
}

// A value as loaded from a YAML 1.1 document: a small handle, copied freely.
// Its texts and collections live in the document's YamlStorage and stay valid
// as long as that storage does. Collections are shared, so an alias refers to
// its anchored collection instead of copying it; an alias inside its own
// anchor is a reference to the enclosing collection.
class YamlValue {
public:
    YamlValue() = default;  // null

    static YamlValue boolean(bool value);
    static YamlValue integer(std::int64_t value);
    static YamlValue floating(double value);
    // A text views `bytes`, which must outlive the value (one made from a
    // temporary string would dangle, so that overload does not exist).
    static YamlValue text(std::string_view bytes);
    template <class Temporary>
        requires std::same_as<Temporary, std::string>
    static YamlValue text(Temporary&&) = delete;
    // `decimal`: an optional '-' and digits without leading zeros, for an
    // integer outside the range of std::int64_t. Copied into `storage`.
    static YamlValue big_integer(YamlStorage& storage, std::string_view decimal);
    static YamlValue binary(YamlStorage& storage, std::string_view bytes);
    static YamlValue date(YamlStorage& storage, const YamlTimestamp& value);
    static YamlValue date_time(YamlStorage& storage, const YamlTimestamp& value);
    static YamlValue sequence(const YamlSequence* items);
    // `kind` is mapping, set, ordered_map or pairs.
    static YamlValue mapping(YamlKind kind, const YamlMapping* entries);
    // An alias inside its own anchor: the enclosing collection, not a copy.
    static YamlValue reference_to(const YamlSequence* items);
    static YamlValue reference_to(YamlKind kind, const YamlMapping* entries);
    // `number` (an integer or a float) as the scalar `source` wrote it: a
    // form other than its value text ("0x10", "1.0e+3", "010") is kept, copied
    // into `storage`, so that the firmware's text of the value can be the
    // text as written. Anything else is returned as it is.
    static YamlValue written_as(YamlStorage& storage, const YamlValue& number, std::string_view source);

    YamlKind kind() const { return kind_; }
    bool is_collection() const { return kind_ >= YamlKind::sequence; }
    bool is_reference() const { return reference_; }

    bool as_bool() const { return kind_ == YamlKind::boolean && payload_.boolean; }
    // The integer when it fits; nothing for a big integer or another kind.
    std::optional<std::int64_t> as_int64() const;
    double as_double() const;
    // The characters of a text, or the bytes of binary data.
    std::string_view as_text() const;
    const YamlTimestamp& as_timestamp() const;
    // The collection, or null for another kind.
    const YamlSequence* as_sequence() const { return kind_ == YamlKind::sequence ? payload_.sequence : nullptr; }
    const YamlMapping* as_mapping() const;

    // Decimal digits of a big integer; nothing for any other value.
    std::optional<std::string_view> big_integer_decimal() const;
    // The text a number was written in where it differs from its value text
    // (see written_as); nothing otherwise.
    std::optional<std::string_view> written_text() const;

private:
    // The number itself: a written number holds it beside its text.
    const YamlValue& number() const;

    // 16 bytes and trivially copyable: composing moves values around a lot.
    YamlKind kind_ = YamlKind::null;
    bool reference_ = false;
    bool big_ = false;        // an integer held as decimal digits
    bool written_ = false;    // a number held with the text it was written in
    std::uint32_t size_ = 0;  // of a text, binary data or decimal digits
    union Payload {
        bool boolean;
        std::int64_t integer;
        double floating;
        const char* bytes;
        const YamlTimestamp* timestamp;
        const YamlSequence* sequence;
        const YamlMapping* mapping;
        const YamlWrittenNumber* written;
    } payload_{.integer = 0};
};

// A number and the text it was written in, kept in the document's storage.
struct YamlWrittenNumber {
    YamlValue number;
    const char* source = nullptr;
    std::uint32_t size = 0;
};

// What walking a collection in full costs, counted while it is built so that
// limits hold without walking it: `nodes` counts every node an expansion of its
// aliases would visit (long texts count one per 64 bytes), `height` the
// deepest nesting, `text_bytes` bounds the size of its value text from above,
// all through aliases.
struct YamlExtent {
    std::uint64_t nodes = 1;
    std::uint32_t height = 1;
    std::uint64_t text_bytes = yaml_text_bytes_per_node;
};

class YamlSequence {
public:
    std::span<const YamlValue> items;
    YamlExtent extent;
};

struct YamlPair {
    YamlValue key;
    YamlValue value;
};

// Key and value pairs in the order in which their keys were first written.
class YamlMapping {
public:
    std::span<const YamlPair> entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    const YamlValue* find(const YamlValue& key) const;
    const YamlValue* find(std::string_view text_key) const;
    // Positions by yaml_key_hash of their keys; null for a short mapping.
    const PositionIndex* index() const { return index_; }

    YamlExtent extent;

private:
    friend class YamlStorage;

    std::span<const YamlPair> entries_;
    const PositionIndex* index_ = nullptr;
};

// The memory of one loaded document: its texts, collections and the indexes
// of its large mappings, taken from a few large blocks and freed together.
class YamlStorage {
public:
    // `expected_size`: about what the document needs, to size the first block.
    explicit YamlStorage(std::size_t expected_size = 0);
    YamlStorage(const YamlStorage&) = delete;
    YamlStorage& operator=(const YamlStorage&) = delete;
    ~YamlStorage();

    std::string_view copy(std::string_view bytes);
    YamlSequence* new_sequence();
    YamlMapping* new_mapping();

    void set_items(YamlSequence& sequence, std::span<const YamlValue> items);
    // Keeps every pair in order: for ordered maps and pairs.
    void set_listed_pairs(YamlMapping& mapping, std::span<const YamlPair> pairs);
    // A repeated key keeps its first place and takes its last value; the
    // places in `pairs` of the keys that repeat an earlier one are added to
    // `repeated` when given.
    void set_pairs(YamlMapping& mapping, std::span<const YamlPair> pairs,
                   std::vector<std::uint32_t>* repeated = nullptr);

    template <class T>
    T* make(const T& value) {
        static_assert(std::is_trivially_destructible_v<T>);
        return new (allocate(sizeof(T), alignof(T))) T(value);
    }

private:
    // Blocks and indexes are chained through the storage itself, so that a
    // small document costs one block and nothing else.
    struct Block {
        Block* previous;
    };
    struct KeptIndex {
        PositionIndex index;
        KeptIndex* previous;
    };

    // `alignment` is a power of two.
    void* allocate(std::size_t size, std::size_t alignment) {
        const std::size_t padding = (0 - reinterpret_cast<std::uintptr_t>(next_)) & (alignment - 1);
        if (static_cast<std::size_t>(end_ - next_) < padding + size) return allocate_in_new_block(size);
        std::byte* at = next_ + padding;
        next_ = at + size;
        return at;
    }
    void* allocate_in_new_block(std::size_t size);
    template <class T>
    std::span<T> copy_array(std::span<const T> items);
    PositionIndex* new_index();

    Block* last_block_ = nullptr;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    std::size_t next_block_size_;
    KeptIndex* last_index_ = nullptr;
};

// Two keys are the same key when they have the same kind and the same value
// (so 0x10 and 16 are one key, while the text "16" is another).
bool same_yaml_key(const YamlValue& a, const YamlValue& b);
std::size_t yaml_key_hash(const YamlValue& key);
// yaml_key_hash of a text key.
std::size_t yaml_text_key_hash(std::string_view text);

// A short name of the value's kind for messages: "int", "float", "bool",
// "str", "null", "sequence", ...
std::string_view kind_name(const YamlValue& value);

// False for null, false, zero, the empty text and empty collections or data.
bool is_truthy(const YamlValue& value);

// The text by which a value is shown and written into a header.
std::string value_text(const YamlValue& value);

// The shortest text that reads back as the same double, laid out as the
// table and headers show floats: "1.0", "0.0001", "1e-05", "1e+16", "inf".
std::string float_text(double value);

}  // namespace velmora
