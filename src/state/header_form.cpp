/*
 * Translates between header forms and their stored names by way of header_form_table.
 */
#include "state/header_form.h"

#include <cstddef>
#include <iterator>

namespace velmora {

// header_form_name indexes the table by the enum's value, so a reordered row would give the wrong
// name without this check.
static_assert(std::size(header_form_table) == 2 && header_form_table[0].form == HeaderForm::classic &&
                  header_form_table[1].form == HeaderForm::firmware,
              "header_form_table has one row per HeaderForm, in its order");

std::string_view header_form_name(HeaderForm form) { return header_form_table[static_cast<std::size_t>(form)].name; }

std::optional<HeaderForm> header_form_named(std::string_view name) {
    for (const auto& row : header_form_table)
        if (row.name == name) return row.form;
    return std::nullopt;
}

}  // namespace velmora
