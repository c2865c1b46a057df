#include "header/header_rows.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "common/keyed_hash.h"
#include "definitions/definition_rules.h"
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
    if (row.value_form == ValueForm::parenthesized || !row.defined) return kind_keeping(row.value_form, value);
    return infer_kind_from_default_text(row.default_text);
}

// A value the header quoted is a C string: the firmware form writes its quotes.
std::string firmware_value(const HeaderRow& row, const std::string& value) {
    if (row.value_form != ValueForm::quoted || value.starts_with('"')) return value;
    return "\"" + value + "\"";
}

}  // namespace

HeaderChoiceSets take_choice_macros(HeaderSettings& header) {
    std::unordered_map<std::string_view, std::size_t, KeyedTextHash, std::equal_to<>> positions;
    for (std::size_t at = 0; at < header.size(); ++at) positions.emplace(header[at].name, at);
    // The setting each macro would belong to, tried from the longest name:
    // a few splits at most, so that a name of many underscores costs little.
    constexpr int splits_tried = 4;
    constexpr std::size_t no_owner = static_cast<std::size_t>(-1);
    std::vector<std::size_t> owner(header.size(), no_owner);
    for (std::size_t at = 0; at < header.size(); ++at) {
        const HeaderSetting& macro = header[at];
        if (macro.form == ValueForm::quoted || (macro.value != "0" && macro.value != "1")) continue;
        const std::string_view name = macro.name;
        // X__c: a name, two underscores and a choice, none of them empty.
        std::size_t split = name.size() < 4 ? std::string_view::npos : name.rfind("__", name.size() - 3);
        for (int tried = 0; split != std::string_view::npos && split > 0 && tried < splits_tried; ++tried) {
            if (const auto found = positions.find(name.substr(0, split)); found != positions.end()) {
                owner[at] = found->second;
                break;
            }
            split = name.rfind("__", split - 1);
        }
    }
    // An owner's name is shorter than its macro's: deciding the shorter
    // names first settles whether each owner is a macro itself.
    std::vector<std::size_t> by_length(header.size());
    std::iota(by_length.begin(), by_length.end(), std::size_t{0});
    std::stable_sort(by_length.begin(), by_length.end(),
                     [&](std::size_t a, std::size_t b) { return header[a].name.size() < header[b].name.size(); });
    std::vector<bool> is_macro(header.size(), false);
    for (const std::size_t at : by_length) is_macro[at] = owner[at] != no_owner && !is_macro[owner[at]];

    HeaderChoiceSets choice_sets;
    HeaderSettings settings;
    settings.reserve(header.size());
    for (std::size_t at = 0; at < header.size(); ++at) {
        if (!is_macro[at]) continue;
        const std::string& owner_name = header[owner[at]].name;
        choice_sets[owner_name].push_back(header[at].name.substr(owner_name.size() + 2));
    }
    for (std::size_t at = 0; at < header.size(); ++at)
        if (!is_macro[at]) settings.push_back(std::move(header[at]));
    header = std::move(settings);
    return choice_sets;
}

std::vector<HeaderRow> header_rows(HeaderSettings header, const ConfigDescriptions& descriptions,
                                   const HeaderChoiceSets& choice_sets) {
    std::vector<HeaderRow> rows;
    rows.reserve(header.size());
    for (HeaderSetting& setting : header) {
        const ConfigDescription* found = descriptions.find(setting.name);
        const auto choices = choice_sets.find(setting.name);
        rows.push_back({std::move(setting.name), found ? found->default_text : std::string(), std::move(setting.value),
                        setting.form, found != nullptr,
                        choices != choice_sets.end() ? choices->second : std::vector<std::string>{}});
    }
    return rows;
}

namespace {

// Both ways of making the writer input: from rows that stay (the window's
// table) or from rows that go (`resave`), whose texts move into the entries
// so that a big header's names are not held twice.
template <class Row>
HeaderEntries entries_from_rows(std::span<Row> rows, HeaderForm form, const BuildModel* build) {
    constexpr bool taking = !std::is_const_v<Row>;
    HeaderEntries entries;
    for (Row& row : rows) {
        const std::string& value = row.override_text.empty() ? row.default_text : row.override_text;
        HeaderEntry entry = form == HeaderForm::firmware ? HeaderEntry{firmware_value(row, value), ValueKind::other}
                                                         : HeaderEntry{value, classic_kind(row, value)};
        if (!row.header_choices.empty()) {
            if constexpr (taking)
                entry.choices = std::move(row.header_choices);
            else
                entry.choices = row.header_choices;
        } else if (form == HeaderForm::firmware && build) {
            if (const BuildSetting* defined = build->find(row.name); defined && defined->definition)
                entry.choices = definition_rules(*defined->definition).choices;
        }
        if constexpr (taking) {
            entries.insert_or_assign(std::move(row.name), std::move(entry));
            row = HeaderRow{};
        } else {
            entries.insert_or_assign(row.name, std::move(entry));
        }
    }
    // The macros written for the choices take the place of rows of the same name.
    std::set<std::string, std::less<>> choice_macros;
    for (const auto& [name, entry] : entries)
        for (const std::string& choice : entry.choices) choice_macros.insert(name + "__" + choice);
    for (const std::string& macro : choice_macros) entries.erase(macro);
    return entries;
}

}  // namespace

HeaderEntries header_entries_from_rows(std::span<const HeaderRow> rows, HeaderForm form, const BuildModel* build) {
    return entries_from_rows(rows, form, build);
}

HeaderEntries header_entries_from_rows(std::vector<HeaderRow>&& rows, HeaderForm form, const BuildModel* build) {
    HeaderEntries entries = entries_from_rows(std::span<HeaderRow>(rows), form, build);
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
