/*
 * Turns the YAML mapping of one setting into a DefinitionRules and answers questions about it.
 * definition_rules gathers choices, range, restrictions and flags, using parse_range for the range
 * text; allowed_values_if_outside then tests a value against the result. Numbers go through
 * parse_integer in both steps, so hexadecimal and decimal spellings compare as equal. Separately,
 * misspelt_definition_key compares a mapping key with the list of known ones.
 */
#include "definitions/definition_rules.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <limits>

#include "common/edit_distance.h"
#include "definitions/config_definitions.h"

namespace velmora {
namespace {

// The result is a view into the given text, so that text has to outlive it. Text of nothing but
// whitespace gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The value texts of a scalar or of each item of a sequence.
std::vector<std::string> texts_of(const YamlValue* value) {
    std::vector<std::string> texts;
    if (!value || value->kind() == YamlKind::null) return texts;
    if (const auto* sequence = value->as_sequence()) {
        for (const auto& item : sequence->items) texts.push_back(value_text(item));
    } else {
        texts.push_back(value_text(*value));
    }
    return texts;
}

// "choices" is a list, or one text of comma-separated items ("enable,disable").
std::vector<std::string> choices_of(const YamlValue* value) {
    // Only a plain text is split at commas; a list, a number or an absent value takes the general
    // path, where the items stay whole.
    if (!value || value->kind() != YamlKind::text) return texts_of(value);
    std::vector<std::string> choices;
    std::string_view rest = value->as_text();
    // Empty items are dropped: "enable, ,disable" gives "enable" here, skips the blank, and leaves
    // "disable" for the step after the loop, as no comma follows it.
    for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos; rest.remove_prefix(comma + 1))
        if (const auto item = trimmed(rest.substr(0, comma)); !item.empty()) choices.emplace_back(item);
    if (const auto item = trimmed(rest); !item.empty()) choices.emplace_back(item);
    return choices;
}

}  // namespace

std::string comma_joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& text : texts) out += (out.empty() ? "" : ", ") + text;
    return out;
}

DefinitionRules definition_rules(const YamlValue& entry) {
    DefinitionRules rules;
    // An entry that is no definition yields default rules, so callers need not test for it first.
    const YamlMapping* mapping = is_definition(entry) ? entry.as_mapping() : nullptr;
    if (!mapping) return rules;
    rules.choices = choices_of(mapping->find("choices"));
    if (const YamlValue* range = mapping->find("range"); range && range->kind() != YamlKind::null) {
        rules.range_text = value_text(*range);
        // The text is kept even if it does not parse; the range then stays empty, and
        // allowed_values_if_outside tests no range.
        if (auto items = parse_range(rules.range_text)) rules.range = std::move(*items);
    }
    rules.restrictions = texts_of(mapping->find("restrictions"));
    if (const YamlValue* type = mapping->find("type")) rules.type = value_text(*type);
    if (const YamlValue* deprecated = mapping->find("deprecated")) rules.deprecated = is_truthy(*deprecated);
    if (const YamlValue* defunct = mapping->find("defunct")) rules.defunct = is_truthy(*defunct);
    if (const YamlValue* experimental = mapping->find("experimental")) rules.experimental = is_truthy(*experimental);
    // A replacement that is not truthy is treated as none given.
    if (const YamlValue* replacement = mapping->find("replacement"); replacement && is_truthy(*replacement))
        rules.replacement = value_text(*replacement);
    return rules;
}

// Accepts one optional sign, then decimal digits or 0x and hexadecimal digits, with whitespace
// around the whole. "-0x10" drops the sign, switches to base 16, reads a magnitude of 16 and gives
// -16. A leading zero alone does not change the base, so "010" is 10.
std::optional<std::int64_t> parse_integer(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // Needs a character after the prefix; a bare "0x" stays in base 10, where the "x" stops the
    // parse and it is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // One sign only: from_chars would take a second '-' itself.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The whole text must be consumed, so "12ab" is no number, and a magnitude beyond 64 bits is
    // refused rather than wrapped.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();
    if (!negative) {
        if (magnitude > largest) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    // Negative numbers reach one further than positive ones; the sum cannot overflow because the
    // magnitude is unsigned.
    if (magnitude > largest + 1) return std::nullopt;
    // The lowest value has no positive counterpart to negate.
    return magnitude == largest + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

bool same_value(std::string_view one, std::string_view other) {
    if (one == other) return true;
    const auto number = parse_integer(one);
    // The test of the first number is needed because two texts that are no numbers would otherwise
    // compare as equal empty optionals. "0x10" and "16" are the same value; "on" and "off" are
    // not.
    return number && number == parse_integer(other);
}

// "1..5, 8" gives the items 1 to 5 and 8 to 8, both ends included. One bad item fails the whole
// range: an empty text, a trailing comma, a missing end as in "5..", or ends in the wrong order as
// in "5..1".
Result<std::vector<RangeItem>> parse_range(std::string_view text) {
    std::vector<RangeItem> items;
    while (true) {
        const auto comma = text.find(',');
        const std::string_view item = trimmed(text.substr(0, comma));
        const auto dots = item.find("..");
        const auto low = parse_integer(item.substr(0, dots));
        const auto high = dots == std::string_view::npos ? low : parse_integer(item.substr(dots + 2));
        if (!low || !high || *low > *high) return Failure{"not a range item: '" + std::string(item) + "'"};
        items.push_back({*low, *high});
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return items;
}

// A value has to satisfy both the choices and the range where both are given; the choices are
// tested first, so their list is returned if both fail. Nothing returned means that no rule
// excludes the value.
std::optional<std::string> allowed_values_if_outside(const DefinitionRules& rules, std::string_view value) {
    value = trimmed(value);
    const auto is_value = [&](const std::string& choice) { return same_value(choice, value); };
    if (!rules.choices.empty() && std::none_of(rules.choices.begin(), rules.choices.end(), is_value))
        return comma_joined(rules.choices);
    if (!rules.range.empty()) {
        const auto number = parse_integer(value);
        // A value that is no integer lies outside every range; otherwise one matching item is
        // enough.
        const bool inside = number && std::any_of(rules.range.begin(), rules.range.end(), [&](const RangeItem& item) {
                                return item.low <= *number && *number <= item.high;
                            });
        if (!inside) return rules.range_text;
    }
    return std::nullopt;
}

const std::vector<std::string_view>& known_definition_keys() {
    static const std::vector<std::string_view> keys{"description", "value",   "type",       "choices",
                                                    "range",       "restrictions", "deprecated", "defunct",
                                                    "experimental", "replacement", "state"};
    return keys;
}

// Gives the nearest known key, or nothing if the key is known itself or too far from all of them:
// "choises" is one edit from "choices" and returns it. The view points into string literals, so it
// stays valid for the caller.
std::optional<std::string_view> misspelt_definition_key(std::string_view key) {
    const auto& keys = known_definition_keys();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return std::nullopt;
    // Two edits at most make a misspelling; the bound keeps a huge key cheap.
    constexpr std::size_t allowed_edits = 2;
    std::optional<std::string_view> best;
    // Starting one above the allowed distance makes the comparison below reject keys beyond the
    // bound. As that comparison is strict, a tie goes to the key listed first.
    std::size_t best_distance = allowed_edits + 1;
    for (std::string_view known : keys) {
        const std::size_t distance = bounded_edit_distance(key, known, allowed_edits);
        if (distance < best_distance) {
            best = known;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace velmora
