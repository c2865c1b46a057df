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

PackedSettings PackedSettings::of(const std::vector<SettingSummary>& settings) {
    PackedSettings packed;
    std::size_t size = 0;
    for (const auto& setting : settings) size += setting.name.size() + setting.description.size() + setting.default_text.size();
    packed.texts.reserve(size);
    packed.sizes.reserve(settings.size());
    for (const auto& setting : settings) {
        packed.texts += setting.name;
        packed.texts += setting.description;
        packed.texts += setting.default_text;
        packed.sizes.push_back({static_cast<std::uint32_t>(setting.name.size()),
                                static_cast<std::uint32_t>(setting.description.size()),
                                static_cast<std::uint32_t>(setting.default_text.size())});
    }
    return packed;
}

void SettingIndex::add(const std::string& rel_path, const PackedSettings& settings) {
    const auto file = static_cast<std::uint32_t>(files_.size());
    files_.push_back(rel_path);
    std::uint64_t offset = texts_.size();
    texts_ += settings.texts;
    for (const auto& [name, description, default_text] : settings.sizes) {
        entries_.push_back({offset, file, name, description, default_text});
        offset += std::uint64_t{name} + description + default_text;
    }
}

void SettingIndex::finish() {
    texts_.shrink_to_fit();
    entries_.shrink_to_fit();
    // Equal names have equal hashes: runs of one hash in hash order are the
    // files that define a name. Sorting numbers is cheaper than sorting texts.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> hashed(entries_.size());
    for (std::uint32_t index = 0; index < hashed.size(); ++index)
        hashed[index] = {keyed_hash(name_of(entries_[index])), index};
    std::sort(hashed.begin(), hashed.end());
    name_hashes_.resize(hashed.size());
    for (std::size_t first = 0; first < hashed.size();) {
        std::size_t last = first + 1;
        while (last < hashed.size() && hashed[last].first == hashed[first].first) ++last;
        for (std::size_t at = first; at < last; ++at) entries_[hashed[at].second].defined_in = static_cast<std::uint32_t>(last - first);
        first = last;
    }
    for (std::size_t at = 0; at < hashed.size(); ++at) name_hashes_[at] = hashed[at].first;
}

std::string_view SettingIndex::name_of(const Entry& entry) const {
    return std::string_view(texts_).substr(entry.offset, entry.name_size);
}

std::string_view SettingIndex::description_of(const Entry& entry) const {
    return std::string_view(texts_).substr(entry.offset + entry.name_size, entry.description_size);
}

std::string_view SettingIndex::default_of(const Entry& entry) const {
    return std::string_view(texts_).substr(entry.offset + entry.name_size + entry.description_size, entry.default_size);
}

SettingHit SettingIndex::hit(const Entry& entry, bool by_description) const {
    return {std::string(name_of(entry)),        files_[entry.file], std::string(default_of(entry)),
            std::string(description_of(entry)), by_description,     entry.defined_in};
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
    const auto [first, last] = std::equal_range(name_hashes_.begin(), name_hashes_.end(), keyed_hash(name));
    return static_cast<std::size_t>(last - first);
}

}  // namespace velmora
