#include "header/header_rows.h"

#include <set>
#include <type_traits>
#include <utility>

#include "header/literal_kind.h"

namespace velmora {

namespace {

// The kind that writes a value in the form the header gave it. An integer
// stands for anything a header put in parentheses that is no float literal:
// it only has to be written in parentheses again.
ValueKind kind_keeping(ValueForm form, std::string_view value) {
    switch (form) {
        case ValueForm::parenthesized:
            return infer_kind_from_default_text(value) == ValueKind::floating ? ValueKind::floating : ValueKind::integer;
        case ValueForm::quoted: return ValueKind::text;
        case ValueForm::bare: break;
    }
    return infer_kind_from_default_text(value);
}

// The kind of a row's value in the classic form.
ValueKind classic_kind(const HeaderRow& row, std::string_view value) {
    if (row.header_form == ValueForm::parenthesized || !row.defined) return kind_keeping(row.header_form, value);
    return infer_kind_from_default_text(row.default_text);
}

// A value the header quoted is a C string: the firmware form writes its quotes.
std::string firmware_value(const HeaderRow& row, const std::string& value) {
    if (row.header_form != ValueForm::quoted || value.starts_with('"')) return value;
    return "\"" + value + "\"";
}

}  // namespace

std::vector<HeaderRow> header_rows(HeaderSettings header, const ConfigDescriptions& descriptions) {
    std::vector<HeaderRow> rows;
    rows.reserve(header.size());
    for (HeaderSetting& setting : header) {
        const ConfigDescription* found = descriptions.find(setting.name);
        rows.push_back({std::move(setting.name), found ? found->default_text : std::string(), std::move(setting.value),
                        setting.form, found != nullptr, found ? found->rules.choices : std::vector<std::string>{}});
    }
    return rows;
}

namespace {

// Both ways of making the writer input: from rows that stay (the window's
// table) or from rows that go (`resave`), whose texts move into the entries
// so that a big header's names are not held twice.
template <class Row>
HeaderEntries entries_from_rows(std::span<Row> rows, HeaderForm form) {
    constexpr bool taking = !std::is_const_v<Row>;
    // The macro names of every defined setting's choices, written from its definition.
    std::set<std::string, std::less<>> choice_macros;
    if (form == HeaderForm::firmware)
        for (const HeaderRow& row : rows)
            for (const std::string& choice : row.choices) choice_macros.insert(row.name + "__" + choice);
    HeaderEntries entries;
    for (Row& row : rows) {
        if (choice_macros.contains(row.name)) continue;
        const std::string& value = row.override_text.empty() ? row.default_text : row.override_text;
        HeaderEntry entry = form == HeaderForm::firmware
                                ? HeaderEntry{firmware_value(row, value), ValueKind::other, row.choices}
                                : HeaderEntry{value, classic_kind(row, value)};
        if constexpr (taking) {
            entries.insert_or_assign(std::move(row.name), std::move(entry));
            row = HeaderRow{};
        } else {
            entries.insert_or_assign(row.name, std::move(entry));
        }
    }
    return entries;
}

}  // namespace

HeaderEntries header_entries_from_rows(std::span<const HeaderRow> rows, HeaderForm form) {
    return entries_from_rows(rows, form);
}

HeaderEntries header_entries_from_rows(std::vector<HeaderRow>&& rows, HeaderForm form) {
    HeaderEntries entries = entries_from_rows(std::span<HeaderRow>(rows), form);
    std::vector<HeaderRow>().swap(rows);
    return entries;
}

void add_found_descriptions(ConfigDescriptions& shown, const HeaderSettings& header, const ConfigDescriptions& found,
                            const std::filesystem::path& root) {
    ConfigDescriptions taken;
    for (const HeaderSetting& setting : header)
        if (!shown.find(setting.name))
            if (const ConfigDescription* description = found.find(setting.name))
                taken.add_if_new(setting.name, *description);
    taken.read_definition_rules(root);
    for (const auto& item : taken.items()) shown.add_if_new(item.name, item.description);
}

}  // namespace velmora
