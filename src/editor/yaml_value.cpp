/*
 * Holds one YAML value as a variant, and a mapping that keeps its entries in the order they were
 * first added. The as_ readers answer a value of another kind with an empty result instead of
 * throwing. A mapping scans its entries while it is small and uses a hash index of their positions
 * once it has grown, so same_yaml_key and yaml_key_hash must agree on which keys are equal.
 * Collections are shared between values, and one that contains itself is pointed back to by a weak
 * reference.
 */
#include "editor/yaml_value.h"

#include <bit>
#include <cstdint>

#include "common/keyed_hash.h"

namespace velmora {

YamlValue YamlValue::boolean(bool value) { return YamlValue(Data(value)); }
YamlValue YamlValue::integer(std::int64_t value) { return YamlValue(Data(value)); }
// Still an integer to the key and truth code below, but as_int64 gives nothing for it, so callers
// have to ask big_integer_decimal first.
YamlValue YamlValue::big_integer(std::string decimal) { return YamlValue(BigInteger{std::move(decimal)}); }
YamlValue YamlValue::floating(double value) { return YamlValue(Data(value)); }
YamlValue YamlValue::text(std::string value) { return YamlValue(Data(std::move(value))); }
YamlValue YamlValue::binary(std::string bytes) { return YamlValue(Binary{std::move(bytes)}); }
YamlValue YamlValue::date(YamlTimestamp value) { return YamlValue(Date{value}); }
YamlValue YamlValue::date_time(YamlTimestamp value) { return YamlValue(DateTime{value}); }
YamlValue YamlValue::sequence(std::shared_ptr<YamlSequence> items) { return YamlValue(Data(std::move(items))); }
// Several kinds share this storage, a set or an ordered map among them, so the kind is kept beside
// the entries.
YamlValue YamlValue::mapping(YamlKind kind, std::shared_ptr<YamlMapping> entries) {
    return YamlValue(OwnedMapping{std::move(entries), kind});
}
// For a value inside the very collection it names: a shared pointer there would form a cycle that
// is never freed.
YamlValue YamlValue::reference_to(std::weak_ptr<YamlSequence> items) { return YamlValue(Data(std::move(items))); }
YamlValue YamlValue::reference_to(YamlKind kind, std::weak_ptr<YamlMapping> entries) {
    return YamlValue(EnclosingMapping{std::move(entries), kind});
}

bool YamlValue::is_reference() const {
    return std::holds_alternative<std::weak_ptr<YamlSequence>>(data_) ||
           std::holds_alternative<EnclosingMapping>(data_);
}

// False also for a value that is not a boolean; only kind() tells the two apart.
bool YamlValue::as_bool() const {
    const bool* value = std::get_if<bool>(&data_);
    return value && *value;
}

std::optional<std::int64_t> YamlValue::as_int64() const {
    if (const auto* value = std::get_if<std::int64_t>(&data_)) return *value;
    return std::nullopt;
}

double YamlValue::as_double() const {
    const double* value = std::get_if<double>(&data_);
    return value ? *value : 0.0;
}

// Returns a reference, so the fallback is static and outlives the call. Binary values give their
// bytes here too.
const std::string& YamlValue::as_text() const {
    static const std::string empty;
    if (const auto* text = std::get_if<std::string>(&data_)) return *text;
    if (const auto* binary = std::get_if<Binary>(&data_)) return binary->bytes;
    return empty;
}

const YamlTimestamp& YamlValue::as_timestamp() const {
    static const YamlTimestamp none;
    if (const auto* date = std::get_if<Date>(&data_)) return date->value;
    if (const auto* date_time = std::get_if<DateTime>(&data_)) return date_time->value;
    return none;
}

// The pointer is borrowed and lasts only as long as an owner of the sequence does. For a reference
// whose owner is gone, lock gives null and so does this.
const YamlSequence* YamlValue::as_sequence() const {
    if (const auto* owned = std::get_if<std::shared_ptr<YamlSequence>>(&data_)) return owned->get();
    if (const auto* enclosing = std::get_if<std::weak_ptr<YamlSequence>>(&data_))
        return enclosing->lock().get();  // the enclosing value keeps it alive
    return nullptr;
}

const YamlMapping* YamlValue::as_mapping() const {
    if (const auto* owned = std::get_if<OwnedMapping>(&data_)) return owned->entries.get();
    if (const auto* enclosing = std::get_if<EnclosingMapping>(&data_)) return enclosing->entries.lock().get();
    return nullptr;
}

const std::string* YamlValue::big_integer_decimal() const {
    const auto* value = std::get_if<BigInteger>(&data_);
    return value ? &value->decimal : nullptr;
}

// Gives the entries for changing in place only when this value is their sole owner, so that no
// other value sees the change. Weak references are not counted by use_count, and a value that is
// itself a reference gets null.
YamlMapping* YamlValue::unshared_mapping() {
    auto* owned = std::get_if<OwnedMapping>(&data_);
    return owned && owned->entries.use_count() == 1 ? owned->entries.get() : nullptr;
}

// Unlike as_text, gives nothing for binary. The value keeps its kind, but its text is moved out
// and should not be read afterwards.
std::string YamlValue::release_text() {
    auto* text = std::get_if<std::string>(&data_);
    return text ? std::move(*text) : std::string();
}

// ---- keys

namespace {

// Keys of one value text but another kind (1 and '1') hash apart.
std::size_t mix(std::uint64_t hash, YamlKind kind) {
    // The multiplier is odd, so two different kinds never give the same 64-bit product, and one
    // hash is altered differently for each.
    return static_cast<std::size_t>(hash ^ (static_cast<std::uint64_t>(kind) * 0x9E3779B97F4A7C15ULL));
}

std::uint64_t timestamp_hash(const YamlTimestamp& t) {
    const std::int64_t fields[] = {t.year,   t.month,       t.day, t.hour, t.minute,
                                   t.second, t.microsecond, t.offset_minutes.value_or(9999)};
    return keyed_hash(std::string_view(reinterpret_cast<const char*>(fields), sizeof fields));
}

}  // namespace

// yaml_key_hash uses this for text keys as well, so a lookup by plain text reaches the same place
// in the index without building a YamlValue.
std::size_t yaml_text_key_hash(std::string_view text) { return mix(keyed_hash(text), YamlKind::text); }

bool same_yaml_key(const YamlValue& a, const YamlValue& b) {
    // The kind comes first, so 1, 1.0, true and '1' are four different keys.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case YamlKind::null:
            return true;
        case YamlKind::boolean:
            return a.as_bool() == b.as_bool();
        case YamlKind::integer: {
            const auto* big_a = a.big_integer_decimal();
            const auto* big_b = b.big_integer_decimal();
            // A big integer never equals one held as an int64. Two big ones are compared as
            // decimal text, so equal numbers must be spelt alike.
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
            return a.as_timestamp() == b.as_timestamp();
        default:
            // Collections are equal only when they are the same object: two separately built lists
            // with the same items are two keys.
            return a.as_sequence() == b.as_sequence() && a.as_mapping() == b.as_mapping();
    }
}

// Two keys that same_yaml_key calls equal must hash alike, or the index would miss a key that the
// scan finds. A new kind of key needs a case in both.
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
            if (const auto* big = key.big_integer_decimal()) return mix(keyed_hash(*big), key.kind());
            // The optional is engaged here, because the big integers have already returned.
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
            // At most one of the two pointers is set, so the XOR is simply the address of the
            // collection, in line with the comparison by identity.
            return mix(keyed_hash(reinterpret_cast<std::uintptr_t>(key.as_sequence()) ^
                                  reinterpret_cast<std::uintptr_t>(key.as_mapping())),
                       key.kind());
    }
}

// ---- mappings

std::optional<std::size_t> YamlMapping::position_of(const YamlValue& key) const {
    if (index_.built()) {
        // Different keys may share a hash, so the callback compares the key itself at each
        // candidate position.
        const auto position = index_.find(yaml_key_hash(key), [&](std::uint32_t candidate) {
            return same_yaml_key(entries_[candidate].key, key);
        });
        if (position) return *position;
        return std::nullopt;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (same_yaml_key(entries_[i].key, key)) return i;
    return std::nullopt;
}

// The pointer goes into the entries' vector, so adding an entry may invalidate it.
const YamlValue* YamlMapping::find(const YamlValue& key) const {
    const auto position = position_of(key);
    return position ? &entries_[*position].value : nullptr;
}

// Finds text keys only: "1" does not find the integer key 1.
const YamlValue* YamlMapping::find(std::string_view text_key) const {
    const auto matches = [&](const YamlPair& pair) {
        return pair.key.kind() == YamlKind::text && pair.key.as_text() == text_key;
    };
    if (index_.built()) {
        const auto position = index_.find(yaml_text_key_hash(text_key), [&](std::uint32_t candidate) {
            return matches(entries_[candidate]);
        });
        return position ? &entries_[*position].value : nullptr;
    }
    for (const auto& pair : entries_)
        if (matches(pair)) return &pair.value;
    return nullptr;
}

// A repeated key keeps its first place and takes the last value: a: 1, b: 2, a: 3 ends as a: 3, b:
// 2.
void YamlMapping::assign(YamlPair&& pair) {
    if (index_.built()) {
        // Taken before the pair is moved from, and used for both the search and the insertion.
        const std::size_t hash = yaml_key_hash(pair.key);
        const auto position = index_.find(hash, [&](std::uint32_t candidate) {
            return same_yaml_key(entries_[candidate].key, pair.key);
        });
        if (position) {
            entries_[*position].value = std::move(pair.value);
        } else {
            entries_.push_back(std::move(pair));
            index_.insert(hash, static_cast<std::uint32_t>(entries_.size() - 1));
        }
        return;
    }
    if (const auto position = position_of(pair.key)) {
        entries_[*position].value = std::move(pair.value);
        return;
    }
    entries_.push_back(std::move(pair));
    // On reaching this size all the entries so far are indexed at once, the new one included;
    // later calls take the branch above and add one position each.
    if (entries_.size() >= PositionIndex::min_list_size) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            index_.insert(yaml_key_hash(entries_[i].key), static_cast<std::uint32_t>(i));
    }
}

std::vector<YamlPair> YamlMapping::release_entries(PositionIndex* index) {
    if (index) *index = std::move(index_);
    // The positions mean nothing once the entries have left, and a moved-from index is not certain
    // to be empty, so it is cleared in either case.
    index_.clear();
    return std::move(entries_);
}

// Does not look for an equal key, so keys may repeat, and a scan then finds the first. The index
// is not updated either, so this belongs on a mapping that has none yet.
void YamlMapping::append(YamlValue key, YamlValue value) {
    entries_.emplace_back(std::move(key), std::move(value));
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
        // A big integer gives an empty optional, which differs from 0, so it counts as true.
        case YamlKind::integer: return value.as_int64() != std::int64_t{0};
        case YamlKind::floating: return value.as_double() != 0.0;  // .nan is true
        case YamlKind::text:
        case YamlKind::binary: return !value.as_text().empty();
        case YamlKind::date:
        case YamlKind::date_time: return true;
        case YamlKind::sequence: {
            if (value.is_reference()) return true;  // it holds at least itself
            const auto* items = value.as_sequence();
            return items && !items->items.empty();
        }
        // The kinds stored as mappings, which are false only when they have no entries.
        default: {
            if (value.is_reference()) return true;
            const auto* entries = value.as_mapping();
            return entries && !entries->empty();
        }
    }
}

}  // namespace velmora
