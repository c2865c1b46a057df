/*
 * Turns a ValueKind into its name and back through one table indexed by the enum's own number, and
 * reduces the many YAML kinds to the five that matter for headers.
 */
#include "header/value_kind.h"

#include <cstddef>
#include <iterator>

namespace velmora {
namespace {

struct ValueKindRow {
    ValueKind kind;
    std::string_view name;
};

// One row per kind, in the order of ValueKind.
constexpr ValueKindRow value_kinds[] = {
    {ValueKind::integer, "int"}, {ValueKind::floating, "float"}, {ValueKind::boolean, "bool"},
    {ValueKind::text, "str"},    {ValueKind::other, "other"},
};

// ValueKind::other must stay the last enumerator, because the row count is checked against it. A
// kind added before it without a row of its own stops the compilation.
constexpr bool rows_follow_the_kinds() {
    for (std::size_t at = 0; at < std::size(value_kinds); ++at)
        if (static_cast<std::size_t>(value_kinds[at].kind) != at) return false;
    return std::size(value_kinds) == static_cast<std::size_t>(ValueKind::other) + 1;
}
static_assert(rows_follow_the_kinds(), "value_kinds has one row per ValueKind, in its order");

}  // namespace

std::string_view value_kind_name(ValueKind kind) { return value_kinds[static_cast<std::size_t>(kind)].name; }

ValueKind value_kind_named(std::string_view name) {
    for (const auto& row : value_kinds)
        if (row.name == name) return row.kind;
    return ValueKind::other;
}

ValueKind value_kind_of(const YamlValue& value) {
    // There is no default label, so a compiler that warns about unhandled enumerators points out a
    // new YamlKind here. The return after the switch serves a number outside the enum.
    switch (value.kind()) {
        case YamlKind::integer:
            return ValueKind::integer;
        case YamlKind::floating:
            return ValueKind::floating;
        case YamlKind::boolean:
            return ValueKind::boolean;
        case YamlKind::text:
            return ValueKind::text;
        case YamlKind::null:
        case YamlKind::date:
        case YamlKind::date_time:
        case YamlKind::binary:
        case YamlKind::sequence:
        case YamlKind::mapping:
        case YamlKind::set:
        case YamlKind::ordered_map:
        case YamlKind::pairs:
            return ValueKind::other;
    }
    return ValueKind::other;
}

}  // namespace velmora
