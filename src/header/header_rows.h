#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "header/header_text.h"
#include "model/build_model.h"
#include "scan/description_lookup.h"

namespace velmora {

// One setting of header mode as the table holds it: its texts, the form the
// loaded header gave its value, whether the lookup found its definition, and
// its choice set as the loaded header wrote it.
struct HeaderRow {
    std::string name{};
    std::string default_text{};
    std::string override_text{};
    ValueForm value_form = ValueForm::bare;
    bool defined = false;
    std::vector<std::string> header_choices = {};  // c of each MYNEWT_VAL_<name>__c, in the header's order
};

// Setting name to its choices, in the order the header wrote their macros.
using HeaderChoiceSets = std::map<std::string, std::vector<std::string>, std::less<>>;

// Takes the firmware's choice macros out of `header` and returns them by
// setting: MYNEWT_VAL_X__c with the value 0 or 1 belongs to X when the header
// defines X (the longest such X), and is not a setting of its own. A macro
// whose X is itself such a macro stays a setting.
HeaderChoiceSets take_choice_macros(HeaderSettings& header);

// The rows of a loaded header, in its order: each setting's value as the
// override, the value text of the default the lookup found for its name
// (the empty text where none was found) and its choices from `choice_sets`.
// The header's texts move into the rows.
std::vector<HeaderRow> header_rows(HeaderSettings header, const ConfigDescriptions& descriptions,
                                   const HeaderChoiceSets& choice_sets = {});

// The writer input for saving an edited header. Each row's value is its
// override when non-empty, else its default text. A value the header gave in
// parentheses keeps them, edited or not: taking them off would change what
// the C code means ((27) in #if, "27" a string). Otherwise, with a definition
// found, the kind is inferred from the default text alone, so a number typed
// over a text default is quoted; without one, a value in quotes stays quoted
// and a bare one is judged by the literal rules applied to the value itself.
// In the firmware form every value is written verbatim in parentheses, a
// quoted one with its quotes. In either form a row's header choices are
// written after it, (1) for the one that names its value; in the firmware
// form a row without them takes the choices of its definition in `build`
// (the files marked 必须), never the lookup's, which may be another
// package's definition of the same name. A row named like one of the choice
// macros so written is not written as a setting of its own. A later row of
// the same name replaces an earlier one.
HeaderEntries header_entries_from_rows(std::span<const HeaderRow> rows, HeaderForm form = HeaderForm::classic,
                                       const BuildModel* build = nullptr);

// The same from rows that are no longer needed: their texts move into the
// entries and the rows are gone afterwards.
HeaderEntries header_entries_from_rows(std::vector<HeaderRow>&& rows, HeaderForm form,
                                       const BuildModel* build = nullptr);

// Adds to `shown` the description of each setting of `header` that `found`
// holds and `shown` does not yet, with its definition's rules read from
// below `root`, the directory `found` was looked up in. Only a header's own
// settings are kept for header mode, whatever the size of the tree.
void add_found_descriptions(ConfigDescriptions& shown, const HeaderSettings& header, const ConfigDescriptions& found,
                            const std::filesystem::path& root);

}  // namespace velmora
