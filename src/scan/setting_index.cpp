#include "scan/setting_index.h"

#include <algorithm>

#include "common/keyed_hash.h"

namespace velmora {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool contains_ignoring_case(std::string_view text, std::string_view pattern) {
    return std::search(text.begin(), text.end(), pattern.begin(), pattern.end(),
                       [](char a, char b) { return ascii_lower(a) == ascii_lower(b); }) != text.end();
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && contains_ignoring_case(a, b);
}

}  // namespace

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

std::vector<std::uint64_t> SettingIndex::hash_names(const PackedSettings& settings) {
    std::vector<std::uint64_t> hashes;
    hashes.reserve(settings.size());
    settings.for_each([&](std::string_view name, std::string_view, std::string_view) { hashes.push_back(keyed_hash(name)); });
    return hashes;
}

void SettingIndex::add(const std::string& rel_path, PackedSettings&& settings, const std::vector<std::uint64_t>& name_hashes) {
    const auto file = static_cast<std::uint32_t>(files_.size());
    files_.push_back(rel_path);
    std::uint32_t offset = 0;
    for (const auto& [name, description, default_text] : settings.sizes) {
        entries_.push_back({file, offset, name, description, default_text});
        offset += name + description + default_text;
    }
    name_hashes_.insert(name_hashes_.end(), name_hashes.begin(), name_hashes.end());
    texts_.push_back(std::move(settings.texts));
}

void SettingIndex::add(const std::string& rel_path, const std::vector<SettingSummary>& settings) {
    PackedSettings packed;
    for (const auto& setting : settings) packed.add(setting.name, setting.description, setting.default_text);
    add(rel_path, std::move(packed));
}

void SettingIndex::finish() {
    files_.shrink_to_fit();
    texts_.shrink_to_fit();
    entries_.shrink_to_fit();
    // Equal names have equal hashes, so a name's run of hashes in sorted
    // order counts the files that define it.
    std::sort(name_hashes_.begin(), name_hashes_.end());
    name_hashes_.shrink_to_fit();
    finished_ = true;
}

std::string_view SettingIndex::name_of(const Entry& entry) const {
    return std::string_view(texts_[entry.file]).substr(entry.offset, entry.name_size);
}

std::string_view SettingIndex::description_of(const Entry& entry) const {
    return std::string_view(texts_[entry.file]).substr(std::size_t{entry.offset} + entry.name_size, entry.description_size);
}

std::string_view SettingIndex::default_of(const Entry& entry) const {
    return std::string_view(texts_[entry.file])
        .substr(std::size_t{entry.offset} + entry.name_size + entry.description_size, entry.default_size);
}

SettingHit SettingIndex::hit(const Entry& entry, bool by_description) const {
    const std::string_view name = name_of(entry);
    return {std::string(name),                  files_[entry.file], std::string(default_of(entry)),
            std::string(description_of(entry)), by_description,     files_defining(name)};
}

std::vector<SettingHit> SettingIndex::find(std::string_view pattern, std::size_t limit) const {
    std::vector<SettingHit> exact, by_name, by_description;
    if (pattern.empty()) return {};
    for (const Entry& entry : entries_) {
        if (exact.size() + by_name.size() >= limit) break;
        if (equal_ignoring_case(name_of(entry), pattern))
            exact.push_back(hit(entry, false));
        else if (contains_ignoring_case(name_of(entry), pattern))
            by_name.push_back(hit(entry, false));
    }
    for (const Entry& entry : entries_) {
        if (exact.size() + by_name.size() + by_description.size() >= limit) break;
        if (!contains_ignoring_case(name_of(entry), pattern) &&
            contains_ignoring_case(description_of(entry), pattern))
            by_description.push_back(hit(entry, true));
    }
    exact.insert(exact.end(), std::make_move_iterator(by_name.begin()), std::make_move_iterator(by_name.end()));
    exact.insert(exact.end(), std::make_move_iterator(by_description.begin()),
                 std::make_move_iterator(by_description.end()));
    return exact;
}

std::size_t SettingIndex::files_defining(std::string_view name) const {
    if (!finished_) return 1;
    const auto [first, last] = std::equal_range(name_hashes_.begin(), name_hashes_.end(), keyed_hash(name));
    return static_cast<std::size_t>(last - first);
}

}  // namespace velmora
