#pragma once

#include <span>
#include <string>
#include <vector>

#include "header/header_text.h"
#include "scan/description_lookup.h"

namespace velmora {

// One setting of header mode as the table holds it: its texts, the form the
// loaded header gave its value, and whether the lookup found its definition.
struct HeaderRow {
    std::string name{};
    std::string default_text{};
    std::string override_text{};
    ValueForm header_form = ValueForm::bare;
    bool defined = false;
    std::vector<std::string> choices = {};  // its definition's, where the lookup read them
};

// The rows of a loaded header, in its order: each setting's value as the
// override, and the value text of the default the lookup found for its name
// (the empty text where none was found). The header's texts move into the rows.
std::vector<HeaderRow> header_rows(HeaderSettings header, const ConfigDescriptions& descriptions);

// The writer input for saving an edited header. Each row's value is its
// override when non-empty, else its default text. A value the header gave in
// parentheses keeps them, edited or not: taking them off would change what
// the C code means ((27) in #if, "27" a string). Otherwise, with a definition
// found, the kind is inferred from the default text alone, so a number typed
// over a text default is quoted; without one, a value in quotes stays quoted
// and a bare one is judged by the literal rules applied to the value itself.
// In the firmware form every value is written verbatim in parentheses, a
// quoted one with its quotes, and a setting with choices gets its choice
// macros from its definition and its value: rows that are such macros
// (MCU_TARGET__nrf52832 beside MCU_TARGET) are not written as settings of
// their own. A later row of the same name replaces an earlier one.
HeaderEntries header_entries_from_rows(std::span<const HeaderRow> rows, HeaderForm form = HeaderForm::classic);

// The same from rows that are no longer needed: their texts move into the
// entries and the rows are gone afterwards.
HeaderEntries header_entries_from_rows(std::vector<HeaderRow>&& rows, HeaderForm form);

// Adds to `shown` the description of each setting of `header` that `found`
// holds and `shown` does not yet, with its definition's rules read from
// below `root`, the directory `found` was looked up in. Only a header's own
// settings are kept for header mode, whatever the size of the tree.
void add_found_descriptions(ConfigDescriptions& shown, const HeaderSettings& header, const ConfigDescriptions& found,
                            const std::filesystem::path& root);

}  // namespace velmora
