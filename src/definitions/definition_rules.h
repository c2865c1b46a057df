#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "yaml/yaml_value.h"

namespace velmora {

// One item of a "range": a number, or every number from `low` to `high`.
struct RangeItem {
    std::int64_t low = 0;
    std::int64_t high = 0;
};

// What a definition says about its values besides the default.
struct DefinitionRules {
    std::vector<std::string> choices;       // value texts of "choices", a list or comma-separated
    std::string range_text;                 // "range" as written; empty when absent
    std::vector<RangeItem> range;           // its items, when it could be read
    std::vector<std::string> restrictions;  // value texts of "restrictions"
    std::string type;                       // value text of "type"; empty when absent
    bool deprecated = false;
    bool defunct = false;       // setting it stops the build
    bool experimental = false;  // turning it on is a risk
    std::string replacement;    // value text of "replacement": what to set instead; empty when absent

    bool limits_values() const { return !choices.empty() || !range.empty(); }
};

// The rules of a definition entry (a mapping); empty rules for anything else.
DefinitionRules definition_rules(const YamlValue& entry);

// Reads a range text: comma-separated items, each a number or "low..high";
// numbers are decimal or hexadecimal ("0x6A"), optionally negative.
Result<std::vector<RangeItem>> parse_range(std::string_view text);

// Reads a value as an integer, decimal or hexadecimal, with optional sign.
std::optional<std::int64_t> parse_integer(std::string_view text);

// Whether two value texts name the same value: the same text, or the same
// integer however written (0x10 and 16).
bool same_value(std::string_view one, std::string_view other);

// Texts joined by ", ", as messages list choices and files.
std::string comma_joined(const std::vector<std::string>& texts);

// When `value` is outside the definition's choices or range, the allowed
// values as a user reads them ("a, b, c" or "0..7"); nothing when it passes
// or the definition limits nothing. Leading and trailing spaces are ignored.
std::optional<std::string> allowed_values_if_outside(const DefinitionRules& rules, std::string_view value);

// The definition keys this program knows.
const std::vector<std::string_view>& known_definition_keys();

// The known key that `key` is most likely a misspelling of: an unknown key
// within two edits of a known one (a swap of neighbours is one edit);
// nothing otherwise.
std::optional<std::string_view> misspelt_definition_key(std::string_view key);

}  // namespace velmora
