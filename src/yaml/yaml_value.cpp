/*
 * Builds, reads, compares and stores loaded YAML values. A value is a small handle tagged with its
 * kind, and what does not fit in it lives in the YamlStorage that the factories are given. The
 * storage hands out memory from a chain of blocks and releases it in its destructor, so handles,
 * spans and indexes made from it must not be used after that. Mappings are filled through the
 * storage: short ones are searched pair by pair, longer ones through a hash index of positions.
 * That index works because key equality and key hash are kept in step, so a change to one needs
 * the matching change to the other.
 */
#include "yaml/yaml_value.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "common/keyed_hash.h"

namespace velmora {

YamlValue YamlValue::boolean(bool value) {
    YamlValue out;
    out.kind_ = YamlKind::boolean;
    out.payload_.boolean = value;
    return out;
}

YamlValue YamlValue::integer(std::int64_t value) {
    YamlValue out;
    out.kind_ = YamlKind::integer;
    out.payload_.integer = value;
    return out;
}

YamlValue YamlValue::floating(double value) {
    YamlValue out;
    out.kind_ = YamlKind::floating;
    out.payload_.floating = value;
    return out;
}

namespace {

// Sizes are held in 32 bits inside the handle, so a larger one throws here instead of being cut
// short.
std::uint32_t checked_size(std::size_t size) {
    // Inputs are far smaller (the readers refuse files over 64 MiB).
    if (size > UINT32_MAX) throw std::length_error("a YAML scalar of 4 GiB or more");
    return static_cast<std::uint32_t>(size);
}

}  // namespace

YamlValue YamlValue::text(std::string_view bytes) {
    YamlValue out;
    out.kind_ = YamlKind::text;
    out.size_ = checked_size(bytes.size());
    out.payload_.bytes = bytes.data();
    return out;
}

// Goes through text() to fill pointer and size, then relabels the result. The big_ flag is what
// keeps as_int64 from reading the payload as an integer while it holds a pointer to digits.
YamlValue YamlValue::big_integer(YamlStorage& storage, std::string_view decimal) {
    YamlValue out = text(storage.copy(decimal));
    out.kind_ = YamlKind::integer;
    out.big_ = true;
    return out;
}

YamlValue YamlValue::binary(YamlStorage& storage, std::string_view bytes) {
    YamlValue out = text(storage.copy(bytes));
    out.kind_ = YamlKind::binary;
    return out;
}

YamlValue YamlValue::date(YamlStorage& storage, const YamlTimestamp& value) {
    YamlValue out;
    out.kind_ = YamlKind::date;
    out.payload_.timestamp = storage.make(value);
    return out;
}

YamlValue YamlValue::date_time(YamlStorage& storage, const YamlTimestamp& value) {
    YamlValue out = date(storage, value);
    out.kind_ = YamlKind::date_time;
    return out;
}

YamlValue YamlValue::sequence(const YamlSequence* items) {
    YamlValue out;
    out.kind_ = YamlKind::sequence;
    out.payload_.sequence = items;
    return out;
}

// The kind is not checked here. It must come after sequence in YamlKind, since as_mapping decides
// by that order whether the payload is a mapping.
YamlValue YamlValue::mapping(YamlKind kind, const YamlMapping* entries) {
    YamlValue out;
    out.kind_ = kind;
    out.payload_.mapping = entries;
    return out;
}

// The pointer stays readable through as_sequence, so code that walks collections must test
// is_reference first or it would recurse without end.
YamlValue YamlValue::reference_to(const YamlSequence* items) {
    YamlValue out = sequence(items);
    out.reference_ = true;
    return out;
}

YamlValue YamlValue::reference_to(YamlKind kind, const YamlMapping* entries) {
    YamlValue out = mapping(kind, entries);
    out.reference_ = true;
    return out;
}

YamlValue YamlValue::written_as(YamlStorage& storage, const YamlValue& number, std::string_view source) {
    if (number.kind_ != YamlKind::integer && number.kind_ != YamlKind::floating) return number;
    // A number that already carries its text is returned as it is, so written numbers do not nest
    // and number() needs a single step.
    if (number.written_) return number;
    // Most numbers a file holds are plain decimal integers: told without building their value text.
    if (const auto integer = number.as_int64()) {
        // The longest 64-bit integer, "-9223372036854775808", takes 20 characters. For source "16"
        // the digits match and the plain number is returned; "0x10" also holds 16 but differs from
        // "16", so its text is kept.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, *integer).ptr;
        if (source == std::string_view(digits, static_cast<std::size_t>(end - digits))) return number;
    } else if (value_text(number) == source) {
        // Reached by floats and big integers, whose value text has to be built for the comparison:
        // "1000.0" matches itself, while "1.0e+3" does not and is kept.
        return number;
    }
    const std::string_view kept = storage.copy(source);
    YamlValue out;
    out.kind_ = number.kind_;
    out.written_ = true;
    out.payload_.written = storage.make(YamlWrittenNumber{number, kept.data(), checked_size(kept.size())});
    return out;
}

// The readers of numbers go through this, so a written number compares, hashes and converts like
// the plain one it wraps.
const YamlValue& YamlValue::number() const { return written_ ? payload_.written->number : *this; }

std::optional<std::int64_t> YamlValue::as_int64() const {
    const YamlValue& held = number();
    if (held.kind_ == YamlKind::integer && !held.big_) return held.payload_.integer;
    return std::nullopt;
}

// Gives 0.0 for other kinds, integers included, so a caller has to check the kind before relying
// on the result.
double YamlValue::as_double() const {
    const YamlValue& held = number();
    return held.kind_ == YamlKind::floating ? held.payload_.floating : 0.0;
}

std::optional<std::string_view> YamlValue::written_text() const {
    if (written_) return std::string_view(payload_.written->source, payload_.written->size);
    return std::nullopt;
}

std::string_view YamlValue::as_text() const {
    if (kind_ == YamlKind::text || kind_ == YamlKind::binary) return {payload_.bytes, size_};
    return {};
}

// Other kinds get a shared default, 0001-01-01, which is static so that the returned reference
// stays valid.
const YamlTimestamp& YamlValue::as_timestamp() const {
    static const YamlTimestamp none;
    if (kind_ == YamlKind::date || kind_ == YamlKind::date_time) return *payload_.timestamp;
    return none;
}

// Depends on the order of YamlKind: the kinds declared after sequence are the ones held as a
// YamlMapping.
const YamlMapping* YamlValue::as_mapping() const {
    return kind_ > YamlKind::sequence ? payload_.mapping : nullptr;
}

std::optional<std::string_view> YamlValue::big_integer_decimal() const {
    const YamlValue& held = number();
    if (held.kind_ == YamlKind::integer && held.big_) return std::string_view(held.payload_.bytes, held.size_);
    return std::nullopt;
}

// ---- keys

namespace {

// Keys of one value text but another kind (1 and '1') hash apart.
std::size_t mix(std::uint64_t hash, YamlKind kind) {
    return static_cast<std::size_t>(hash ^ (static_cast<std::uint64_t>(kind) * 0x9E3779B97F4A7C15ULL));
}

std::uint64_t timestamp_hash(const YamlTimestamp& t) {
    // The fields are widened into an array without gaps, because hashing the struct's own bytes
    // would take in padding of unspecified content. 9999 stands for a missing zone, so that it
    // hashes apart from an offset of zero.
    const std::int64_t fields[] = {t.year,   t.month,       t.day, t.hour, t.minute,
                                   t.second, t.microsecond, t.offset_minutes.value_or(9999)};
    return keyed_hash(std::string_view(reinterpret_cast<const char*>(fields), sizeof fields));
}

}  // namespace

// Shared by yaml_key_hash and the lookup by plain text, which must agree or texts in an indexed
// mapping would not be found.
std::size_t yaml_text_key_hash(std::string_view text) { return mix(keyed_hash(text), YamlKind::text); }

bool same_yaml_key(const YamlValue& a, const YamlValue& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case YamlKind::null:
            return true;
        case YamlKind::boolean:
            return a.as_bool() == b.as_bool();
        case YamlKind::integer: {
            const auto big_a = a.big_integer_decimal();
            const auto big_b = b.big_integer_decimal();
            // A big integer lies outside the 64-bit range, so it cannot equal one held as
            // std::int64_t. Two big ones compare by digits, which works because they have no
            // leading zeros.
            if (big_a || big_b) return big_a && big_b && *big_a == *big_b;
            return a.as_int64() == b.as_int64();
        }
        case YamlKind::floating:
            return a.as_double() == b.as_double();  // so .nan never repeats a key
        case YamlKind::text:
        case YamlKind::binary:
            return a.as_text() == b.as_text();
        case YamlKind::date:
        case YamlKind::date_time:
            // Compares field by field: 12:00 at +00:00 and 13:00 at +01:00 are the same instant
            // but two different keys.
            return a.as_timestamp() == b.as_timestamp();
        default:
            // Collections are compared by address, not by content: an alias is the same key as its
            // anchor, while two equal lists written separately are two keys.
            return a.as_sequence() == b.as_sequence() && a.as_mapping() == b.as_mapping();
    }
}

std::size_t yaml_key_hash(const YamlValue& key) {
    // Keyed hashes throughout: a document of crafted keys (integers that
    // differ only in their high bits, texts chosen to collide) cannot pile
    // its keys into one run of the index.
    switch (key.kind()) {
        case YamlKind::null:
            return mix(keyed_hash(std::uint64_t{0}), key.kind());
        case YamlKind::boolean:
            return mix(keyed_hash(std::uint64_t{key.as_bool()}), key.kind());
        case YamlKind::integer:
            if (const auto big = key.big_integer_decimal()) return mix(keyed_hash(*big), key.kind());
            // The dereference holds because a key of integer kind that is not big always yields a
            // value from as_int64.
            return mix(keyed_hash(static_cast<std::uint64_t>(*key.as_int64())), key.kind());
        case YamlKind::floating: {
            const double value = key.as_double();
            // -0.0 equals 0.0, so both must hash alike.
            return mix(keyed_hash(value == 0.0 ? std::uint64_t{0} : std::bit_cast<std::uint64_t>(value)), key.kind());
        }
        case YamlKind::text:
            return yaml_text_key_hash(key.as_text());
        case YamlKind::binary:
            return mix(keyed_hash(key.as_text()), key.kind());
        case YamlKind::date:
        case YamlKind::date_time:
            return mix(timestamp_hash(key.as_timestamp()), key.kind());
        default:
            // One of the two pointers is null for any collection, so the XOR leaves the other,
            // matching the comparison by address in same_yaml_key.
            return mix(keyed_hash(reinterpret_cast<std::uintptr_t>(key.as_sequence()) ^
                                  reinterpret_cast<std::uintptr_t>(key.as_mapping())),
                       key.kind());
    }
}

// ---- mappings

const YamlValue* YamlMapping::find(const YamlValue& key) const {
    const auto matches = [&](const YamlPair& pair) { return same_yaml_key(pair.key, key); };
    // The index holds positions, and each candidate is checked against the actual key, as
    // different keys may share a hash. Without an index the scan returns the first match, which
    // matters for listed pairs, where a key may occur twice.
    if (index_) {
        const auto position = index_->find(yaml_key_hash(key), [&](std::uint32_t at) { return matches(entries_[at]); });
        return position ? &entries_[*position].value : nullptr;
    }
    for (const auto& pair : entries_)
        if (matches(pair)) return &pair.value;
    return nullptr;
}

// Finds a text key without building a YamlValue. The kind is tested too, so binary data with the
// same bytes does not match.
const YamlValue* YamlMapping::find(std::string_view text_key) const {
    const auto matches = [&](const YamlPair& pair) {
        return pair.key.kind() == YamlKind::text && pair.key.as_text() == text_key;
    };
    if (index_) {
        const auto position =
            index_->find(yaml_text_key_hash(text_key), [&](std::uint32_t at) { return matches(entries_[at]); });
        return position ? &entries_[*position].value : nullptr;
    }
    for (const auto& pair : entries_)
        if (matches(pair)) return &pair.value;
    return nullptr;
}

// ---- storage

namespace {

constexpr std::size_t min_block_size = 4096;
constexpr std::size_t max_block_size = std::size_t{4} << 20;

}  // namespace

// No memory is taken yet: next_ and end_ are both null, so the first request finds no room and
// opens a block.
YamlStorage::YamlStorage(std::size_t expected_size)
    : next_block_size_(std::clamp(expected_size, min_block_size, max_block_size)) {}

// Indexes go first because they lie inside the blocks. They need their destructors run by hand;
// the other objects stored here are trivially destructible, so freeing their memory is enough.
YamlStorage::~YamlStorage() {
    for (KeptIndex* kept = last_index_; kept; kept = kept->previous) kept->index.~PositionIndex();
    for (Block* block = last_block_; block;) {
        // Read before the block is freed, since the link is stored in the block itself.
        Block* previous = block->previous;
        ::operator delete(block);
        block = previous;
    }
}

void* YamlStorage::allocate_in_new_block(std::size_t size) {
    // A block big enough for this request; later blocks grow, so that a large
    // document takes few of them. Its header leaves the rest aligned for any
    // fundamental type.
    const std::size_t header = sizeof(std::max_align_t);
    // With 4096 as the next size, a request for 10,000 bytes gets a block of 10,000 plus the
    // header, and the next size becomes 8192. What was left of the former block stays unused.
    const std::size_t block_size = std::max(next_block_size_, header + size);
    auto* block = static_cast<Block*>(::operator new(block_size));
    block->previous = last_block_;
    last_block_ = block;
    std::byte* at = reinterpret_cast<std::byte*>(block) + header;
    next_ = at + size;
    end_ = reinterpret_cast<std::byte*>(block) + block_size;
    next_block_size_ = std::min(next_block_size_ * 2, max_block_size);
    return at;
}

// The trivially copyable check also means that the destructor of the storage may skip these
// elements.
template <class T>
std::span<T> YamlStorage::copy_array(std::span<const T> items) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (items.empty()) return {};
    T* first = static_cast<T*>(allocate(sizeof(T) * items.size(), alignof(T)));
    std::uninitialized_copy(items.begin(), items.end(), first);
    return {first, items.size()};
}

// Chained so that the destructor of the storage can reach it; an index placed here without the
// link would not be destroyed.
PositionIndex* YamlStorage::new_index() {
    auto* kept = new (allocate(sizeof(KeptIndex), alignof(KeptIndex))) KeptIndex{PositionIndex(), last_index_};
    last_index_ = kept;
    return &kept->index;
}

std::string_view YamlStorage::copy(std::string_view bytes) {
    if (bytes.empty()) return {};
    auto* at = static_cast<char*>(allocate(bytes.size(), 1));
    std::memcpy(at, bytes.data(), bytes.size());
    return {at, bytes.size()};
}

YamlSequence* YamlStorage::new_sequence() { return make(YamlSequence{}); }
YamlMapping* YamlStorage::new_mapping() { return make(YamlMapping{}); }

void YamlStorage::set_items(YamlSequence& sequence, std::span<const YamlValue> items) {
    sequence.items = copy_array(items);
}

// Repeated keys are kept, so no index is set and find falls back to its scan in order.
void YamlStorage::set_listed_pairs(YamlMapping& mapping, std::span<const YamlPair> pairs) {
    mapping.entries_ = copy_array(pairs);
    mapping.index_ = nullptr;
}

// For a: 1, b: 2, a: 3 the result is a: 3, b: 2, and `repeated` receives 2, the place of the
// second a.
void YamlStorage::set_pairs(YamlMapping& mapping, std::span<const YamlPair> pairs,
                            std::vector<std::uint32_t>* repeated) {
    // Copied whole, then closed up over repeated keys in place.
    const auto kept = copy_array(pairs);
    // The first `size` elements of `kept` are the distinct keys so far. As size never exceeds
    // place, closing up is done in the same array, while the input is read from `pairs`, which
    // stays unchanged.
    std::size_t size = 0;
    PositionIndex* index = nullptr;
    for (std::uint32_t place = 0; place < pairs.size(); ++place) {
        const YamlPair& pair = pairs[place];
        std::optional<std::uint32_t> known;
        std::size_t hash = 0;
        if (index) {
            hash = yaml_key_hash(pair.key);
            known = index->find(hash, [&](std::uint32_t at) { return same_yaml_key(kept[at].key, pair.key); });
        } else {
            for (std::uint32_t at = 0; at < size && !known; ++at)
                if (same_yaml_key(kept[at].key, pair.key)) known = at;
        }
        if (known) {
            // The value alone is replaced, so the key keeps its first spelling: 0x10 followed by
            // 16 remains 0x10.
            kept[*known].value = pair.value;
            if (repeated) repeated->push_back(place);
            continue;
        }
        kept[size] = pair;
        ++size;
        if (index) {
            index->insert(hash, static_cast<std::uint32_t>(size - 1));
        } else if (size >= PositionIndex::min_list_size) {
            // Long mappings find their keys by hash, so that no document can
            // make loading quadratic.
            index = new_index();
            // Enters the keys gathered before the index existed. From here on each new key is
            // added as it is kept, with the hash already computed for its lookup.
            for (std::uint32_t at = 0; at < size; ++at) index->insert(yaml_key_hash(kept[at].key), at);
        }
    }
    mapping.entries_ = kept.first(size);
    mapping.index_ = index;
}

// ---- kinds

std::string_view kind_name(const YamlValue& value) {
    switch (value.kind()) {
        case YamlKind::null: return "null";
        case YamlKind::boolean: return "bool";
        case YamlKind::integer: return "int";
        case YamlKind::floating: return "float";
        case YamlKind::text: return "str";
        case YamlKind::date: return "date";
        case YamlKind::date_time: return "datetime";
        case YamlKind::binary: return "binary";
        case YamlKind::sequence: return "sequence";
        case YamlKind::mapping: return "mapping";
        case YamlKind::set: return "set";
        case YamlKind::ordered_map: return "omap";
        case YamlKind::pairs: return "pairs";
    }
    return "unknown";
}

bool is_truthy(const YamlValue& value) {
    switch (value.kind()) {
        case YamlKind::null: return false;
        case YamlKind::boolean: return value.as_bool();
        // A big integer gives an empty optional, which is unequal to 0 and so counts as true.
        case YamlKind::integer: return value.as_int64() != std::int64_t{0};
        case YamlKind::floating: return value.as_double() != 0.0;  // .nan is true
        case YamlKind::text:
        // Judged by length alone: the texts "0" and "false" are true.
        case YamlKind::binary: return !value.as_text().empty();
        case YamlKind::date:
        case YamlKind::date_time: return true;
        case YamlKind::sequence: {
            if (value.is_reference()) return true;  // it holds at least itself
            const auto* items = value.as_sequence();
            return items && !items->items.empty();
        }
        default: {
            if (value.is_reference()) return true;
            const auto* entries = value.as_mapping();
            return entries && !entries->empty();
        }
    }
}

}  // namespace velmora
