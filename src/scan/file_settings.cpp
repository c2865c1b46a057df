/*
 * Packs setting texts end to end into one string and cuts them apart again by their recorded
 * sizes.
 */
#include "scan/file_settings.h"

namespace velmora {

// No separators are written: "ab", "cde" and "1" become "abcde1" with sizes 2, 3, 1, so both
// members must grow in step.
void PackedSettings::add(std::string_view name, std::string_view description, std::string_view default_text) {
    texts.append(name).append(description).append(default_text);
    sizes.push_back({static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(description.size()),
                     static_cast<std::uint32_t>(default_text.size())});
}

std::vector<SettingSummary> PackedSettings::unpacked() const {
    std::vector<SettingSummary> settings;
    settings.reserve(size());
    for_each([&](std::string_view name, std::string_view description, std::string_view default_text) {
        settings.push_back({std::string(name), std::string(description), std::string(default_text)});
    });
    return settings;
}

}  // namespace velmora
