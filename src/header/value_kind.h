#pragma once

#include <cstdint>
#include <string_view>

#include "yaml/yaml_value.h"

namespace velmora {

// The kind of a setting's default as header writing tells kinds apart: the
// classic form writes an integer, a float or a boolean in parentheses and
// anything else in quotes.
enum class ValueKind : std::uint8_t { integer, floating, boolean, text, other };

// "int", "float", "bool", "str", "other": the names the CLI's JSON reads and
// writes.
std::string_view value_kind_name(ValueKind kind);

// The kind named `name`; any other text is ValueKind::other.
ValueKind value_kind_named(std::string_view name);

// The kind of a YAML value: null, dates, binary data and collections are other.
ValueKind value_kind_of(const YamlValue& value);

}  // namespace velmora
