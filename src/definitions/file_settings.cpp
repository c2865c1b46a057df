/*
 * Packs the names, descriptions and values of settings into shared strings, with their sizes kept
 * beside them. Long texts are cut while they are appended, and the size after the cut is the one
 * recorded, since readers find each text by these sizes.
 */
#include "definitions/file_settings.h"

namespace velmora {

std::size_t append_summary_text(std::string& out, std::string_view text) {
    if (text.size() <= summary_text_limit) {
        out.append(text);
        return text.size();
    }
    static constexpr std::string_view ellipsis = "…";
    // Leaves room for the ellipsis, so the result stays within the limit. The loop steps back over
    // UTF-8 continuation bytes (10xxxxxx): if byte 4093 is the second of a character, the cut
    // moves to 4092.
    std::size_t cut = summary_text_limit - ellipsis.size();
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    out.append(text.substr(0, cut)).append(ellipsis);
    return cut + ellipsis.size();
}

void PackedSettings::add(std::string_view name, std::string_view description, std::string_view default_text) {
    texts.append(name);
    const std::size_t description_size = append_summary_text(texts, description);
    const std::size_t default_size = append_summary_text(texts, default_text);
    sizes.push_back({static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(description_size),
                     static_cast<std::uint32_t>(default_size)});
}

std::vector<SettingSummary> PackedSettings::unpacked() const {
    std::vector<SettingSummary> settings;
    settings.reserve(size());
    for_each([&](std::string_view name, std::string_view description, std::string_view default_text) {
        settings.push_back({std::string(name), std::string(description), std::string(default_text)});
    });
    return settings;
}

void PackedValues::add(std::string_view name, std::string_view value, std::uint32_t condition) {
    // Taken before the name is appended, so that a record can be read by its index without walking
    // the earlier ones.
    const auto offset = static_cast<std::uint32_t>(texts_.size());
    texts_.append(name);
    const std::size_t value_size = append_summary_text(texts_, value);
    records_.push_back(
        {offset, static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(value_size), condition});
}

std::uint32_t OtherBlocks::condition_number(std::string_view condition) {
    // The number offered is the place the condition would get in `conditions`, and it is stored
    // just when the condition is new: "", "A", "" give 0, 1, 0.
    const auto [found, added] =
        condition_numbers_.try_emplace(std::string(condition), static_cast<std::uint32_t>(conditions.size()));
    if (added) conditions.emplace_back(condition);
    return found->second;
}

void OtherBlocks::add_setting(std::string_view condition, std::string_view name, std::string_view description,
                              std::string_view default_text) {
    // Both vectors grow together, so that a setting and its condition share an index.
    settings.add(name, description, default_text);
    setting_conditions.push_back(condition_number(condition));
}

void OtherBlocks::add_value(std::string_view condition, std::string_view name, std::string_view value) {
    values.add(name, value, condition_number(condition));
}

}  // namespace velmora
