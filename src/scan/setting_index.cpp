#include "scan/setting_index.h"

#include <algorithm>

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

void SettingIndex::add(const std::string& rel_path, const std::vector<SettingSummary>& settings) {
    const auto file = static_cast<std::uint32_t>(files_.size());
    files_.push_back(rel_path);
    for (const auto& setting : settings) {
        entries_.push_back({texts_.size(), file, static_cast<std::uint32_t>(setting.name.size()),
                            static_cast<std::uint32_t>(setting.description.size()),
                            static_cast<std::uint32_t>(setting.default_text.size())});
        texts_ += setting.name;
        texts_ += setting.description;
        texts_ += setting.default_text;
    }
}

void SettingIndex::finish() {
    texts_.shrink_to_fit();
    entries_.shrink_to_fit();
    by_name_.resize(entries_.size());
    for (std::uint32_t index = 0; index < by_name_.size(); ++index) by_name_[index] = index;
    std::sort(by_name_.begin(), by_name_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return name_of(entries_[a]) < name_of(entries_[b]);
    });
    // Runs of one name in name order are the files that define it.
    for (std::size_t first = 0; first < by_name_.size();) {
        std::size_t last = first + 1;
        const std::string_view name = name_of(entries_[by_name_[first]]);
        while (last < by_name_.size() && name_of(entries_[by_name_[last]]) == name) ++last;
        for (std::size_t at = first; at < last; ++at) entries_[by_name_[at]].defined_in = static_cast<std::uint32_t>(last - first);
        first = last;
    }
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
    const auto first = std::lower_bound(by_name_.begin(), by_name_.end(), name,
                                        [this](std::uint32_t index, std::string_view wanted) {
                                            return name_of(entries_[index]) < wanted;
                                        });
    if (first == by_name_.end() || name_of(entries_[*first]) != name) return 0;
    return entries_[*first].defined_in;
}

}  // namespace velmora
