#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "header/description_lookup.h"
#include "header/header_text.h"

namespace velmora {

// One setting of header mode as the table holds it: its texts, and for a
// setting without a definition the form the loaded header gave its value.
struct HeaderRow {
    std::string name;
    std::string default_text;
    std::string override_text;
    std::optional<ValueForm> header_form = std::nullopt;  // only where the lookup found no definition
};

// The rows of a loaded header, in its order: each setting's value as the
// override, and the value text of the default the lookup found for its name;
// where none was found, the empty text and the header's form of the value.
std::vector<HeaderRow> header_rows(const HeaderSettings& header, const ConfigDescriptions& descriptions);

// The writer input for saving an edited header. Each row's value is its
// override when non-empty, else its default text. With a definition found,
// its kind is inferred from the default text alone, so a number typed over a
// text default stays quoted. Without one, the header's form is kept: a value
// in parentheses stays in parentheses, one in quotes stays quoted, and a bare
// one is judged by the literal rules applied to the value itself. A later row
// of the same name replaces an earlier one.
HeaderEntries header_entries_from_rows(std::span<const HeaderRow> rows);

}  // namespace velmora
