#include "header/header_rows.h"

#include "header/literal_kind.h"

namespace velmora {

namespace {

// The kind that writes a value of a setting without a definition in the form
// the header gave it. "int" stands for anything a header put in parentheses
// that is no float literal: it only has to be written in parentheses again.
std::string kind_keeping(ValueForm form, std::string_view value) {
    switch (form) {
        case ValueForm::parenthesized: return infer_kind_from_default_text(value) == "float" ? "float" : "int";
        case ValueForm::quoted: return "str";
        case ValueForm::bare: break;
    }
    return infer_kind_from_default_text(value);
}

}  // namespace

std::vector<HeaderRow> header_rows(const HeaderSettings& header, const ConfigDescriptions& descriptions) {
    std::vector<HeaderRow> rows;
    rows.reserve(header.size());
    for (const HeaderSetting& setting : header) {
        const ConfigDescription* found = descriptions.find(setting.name);
        if (found) rows.push_back({setting.name, found->default_text, setting.value, std::nullopt});
        else rows.push_back({setting.name, std::string(), setting.value, setting.form});
    }
    return rows;
}

HeaderEntries header_entries_from_rows(std::span<const HeaderRow> rows) {
    HeaderEntries entries;
    for (const HeaderRow& row : rows) {
        const std::string& value = row.override_text.empty() ? row.default_text : row.override_text;
        // Without a definition the default says nothing about the kind: the
        // header's own form is all there is, and changing it would change
        // what the C code means ((1) in #if, "1" in a string).
        std::string kind = row.header_form ? kind_keeping(*row.header_form, value)
                                           : infer_kind_from_default_text(row.default_text);
        entries.insert_or_assign(row.name, HeaderEntry{value, std::move(kind)});
    }
    return entries;
}

}  // namespace velmora
