#pragma once

#include <span>
#include <string>
#include <vector>

#include "header/description_lookup.h"
#include "header/header_text.h"

namespace velmora {

// One setting of header mode as the table holds it: texts only.
struct HeaderRow {
    std::string name;
    std::string default_text;
    std::string override_text;
};

// The rows of a loaded header, in its order: each setting's value as the
// override, and the value text of the default the lookup found for its name,
// or the empty text when none was found.
std::vector<HeaderRow> header_rows(const HeaderSettings& header, const ConfigDescriptions& descriptions);

// The writer input for saving an edited header. Each row's value is its
// override when non-empty, else its default text; its kind is inferred from
// the default text alone, so a number typed over a text default stays quoted.
// A later row of the same name replaces an earlier one.
HeaderEntries header_entries_from_rows(std::span<const HeaderRow> rows);

}  // namespace velmora
