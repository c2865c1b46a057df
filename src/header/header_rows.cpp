#include "header/header_rows.h"

#include "header/literal_kind.h"

namespace velmora {

std::vector<HeaderRow> header_rows(const HeaderSettings& header, const ConfigDescriptions& descriptions) {
    std::vector<HeaderRow> rows;
    rows.reserve(header.size());
    for (const HeaderSetting& setting : header) {
        const ConfigDescription* found = descriptions.find(setting.name);
        rows.push_back({setting.name, found ? found->default_text : std::string(), setting.value});
    }
    return rows;
}

HeaderEntries header_entries_from_rows(std::span<const HeaderRow> rows) {
    HeaderEntries entries;
    for (const HeaderRow& row : rows) {
        const std::string& value = row.override_text.empty() ? row.default_text : row.override_text;
        entries.insert_or_assign(row.name, HeaderEntry{value, infer_kind_from_default_text(row.default_text)});
    }
    return entries;
}

}  // namespace velmora
