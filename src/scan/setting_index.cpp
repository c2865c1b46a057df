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

void SettingIndex::add(const std::string& rel_path, std::vector<SettingSummary> settings) {
    const auto file = static_cast<std::uint32_t>(files_.size());
    files_.push_back(rel_path);
    for (auto& setting : settings) {
        ++name_counts_[setting.name];
        entries_.push_back({file, std::move(setting)});
    }
}

SettingHit SettingIndex::hit(const Entry& entry, bool by_description) const {
    return {entry.setting.name,         files_[entry.file], entry.setting.default_text, entry.setting.description,
            by_description,             files_defining(entry.setting.name)};
}

std::vector<SettingHit> SettingIndex::find(std::string_view pattern, std::size_t limit) const {
    std::vector<SettingHit> exact, by_name, by_description;
    if (pattern.empty()) return {};
    for (const Entry& entry : entries_) {
        if (exact.size() + by_name.size() >= limit) break;
        if (equal_ignoring_case(entry.setting.name, pattern))
            exact.push_back(hit(entry, false));
        else if (contains_ignoring_case(entry.setting.name, pattern))
            by_name.push_back(hit(entry, false));
    }
    for (const Entry& entry : entries_) {
        if (exact.size() + by_name.size() + by_description.size() >= limit) break;
        if (!contains_ignoring_case(entry.setting.name, pattern) &&
            contains_ignoring_case(entry.setting.description, pattern))
            by_description.push_back(hit(entry, true));
    }
    exact.insert(exact.end(), std::make_move_iterator(by_name.begin()), std::make_move_iterator(by_name.end()));
    exact.insert(exact.end(), std::make_move_iterator(by_description.begin()),
                 std::make_move_iterator(by_description.end()));
    return exact;
}

std::size_t SettingIndex::files_defining(std::string_view name) const {
    const auto found = name_counts_.find(name);
    return found != name_counts_.end() ? found->second : 0;
}

}  // namespace velmora
