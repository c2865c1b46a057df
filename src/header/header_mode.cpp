#include "header/header_mode.h"

#include <algorithm>
#include <system_error>

#include "header/header_file.h"

namespace velmora {
namespace {

// Whether `root` lies within (or is) one of `searched`: its lookup would find
// nothing the earlier ones did not.
bool searched_already(const std::filesystem::path& root, std::span<const std::filesystem::path> searched) {
    return std::any_of(searched.begin(), searched.end(), [&](const std::filesystem::path& earlier) {
        const auto from_earlier = root.lexically_normal().lexically_relative(earlier);
        return !from_earlier.empty() && *from_earlier.begin() != "..";
    });
}

bool all_described(const HeaderSettings& header, const ConfigDescriptions& descriptions) {
    return std::all_of(header.begin(), header.end(),
                       [&](const HeaderSetting& setting) { return descriptions.find(setting.name) != nullptr; });
}

}  // namespace

Result<std::vector<std::filesystem::path>> header_lookup_roots(const std::filesystem::path& scan_directory) {
    std::error_code error;
    auto working_directory = std::filesystem::current_path(error);
    if (error) return Failure{"cannot tell the working directory: " + error.message()};
    std::vector<std::filesystem::path> roots{std::move(working_directory)};
    if (!scan_directory.empty()) roots.push_back(scan_directory);
    return roots;
}

Result<LoadedHeader> load_header_rows(const std::filesystem::path& header_path,
                                      std::span<const std::filesystem::path> roots,
                                      const HeaderLookupStarted& lookup_started) {
    HeaderSettings header;
    {
        // The text goes before the lookup: a big header is not held beside its settings for long.
        const auto text = read_header_text(header_path);
        if (!text) return text.failure();
        header = parse_header_content(*text);
    }
    // Choice macros are their settings' choice sets, not settings to look up or show.
    const HeaderChoiceSets choice_sets = take_choice_macros(header);
    LoadedHeader loaded;
    if (header.empty()) return loaded;
    if (lookup_started) lookup_started();
    try {
        for (std::size_t index = 0; index < roots.size(); ++index) {
            const std::filesystem::path& root = roots[index];
            if (index > 0 && (all_described(header, loaded.descriptions) || searched_already(root, roots.first(index))))
                continue;
            const auto found = find_config_descriptions(root);
            if (!found) {
                if (index == 0) return found.failure();
                continue;  // the names stay undescribed
            }
            // Only the header's own settings are kept, with their definitions'
            // rules; the rest of the lookup is freed here, on the loading thread.
            add_found_descriptions(loaded.descriptions, header, *found, root);
        }
        loaded.rows = header_rows(std::move(header), loaded.descriptions, choice_sets);
        return loaded;
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

RenderedHeader render_header_rows(std::span<const HeaderRow> rows, HeaderForm form, const BuildModel* build) {
    return render_header_entries(header_entries_from_rows(rows, form, build), form);
}

RenderedHeader render_header_rows(std::vector<HeaderRow>&& rows, HeaderForm form, const BuildModel* build) {
    // The rows' texts move into the entries, and the rows go before the text is made.
    return render_header_entries(header_entries_from_rows(std::move(rows), form, build), form);
}

RenderedHeader render_header_entries(HeaderEntries entries, HeaderForm form) {
    RenderedHeader rendered;
    rendered.unwritable = take_unwritable_settings(entries, form);
    rendered.text = generate_header_content(entries, form);
    return rendered;
}

}  // namespace velmora
