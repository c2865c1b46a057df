#include "scan/setting_index.h"

#include <algorithm>
#include <array>

#include "common/ascii_case.h"
#include "common/keyed_hash.h"

namespace velmora {
namespace {

// Sorts hashes by their bytes from the lowest up, a stable pass per byte: a
// few linear passes instead of a comparison sort, as this runs while the
// scan's user waits.
void radix_sort(std::vector<std::uint64_t>& values) {
    std::vector<std::uint64_t> scratch(values.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<std::size_t, 257> starts{};
        for (const std::uint64_t value : values) ++starts[((value >> shift) & 0xFF) + 1];
        for (std::size_t digit = 1; digit < starts.size(); ++digit) starts[digit] += starts[digit - 1];
        for (const std::uint64_t value : values) scratch[starts[(value >> shift) & 0xFF]++] = value;
        values.swap(scratch);
    }
}

}  // namespace

std::vector<std::uint64_t> SettingIndex::hash_names(const PackedSettings& settings) {
    std::vector<std::uint64_t> hashes;
    hashes.reserve(settings.size());
    settings.for_each([&](std::string_view name, std::string_view, std::string_view) { hashes.push_back(keyed_hash(name)); });
    return hashes;
}

void SettingIndex::add(const std::string& rel_path, PackedSettings&& settings, std::vector<std::uint64_t>&& name_hashes) {
    setting_count_ += settings.size();
    files_.push_back({rel_path, std::move(settings), std::move(name_hashes)});
}

void SettingIndex::add(const std::string& rel_path, const std::vector<SettingSummary>& settings) {
    PackedSettings packed;
    for (const auto& setting : settings) packed.add(setting.name, setting.description, setting.default_text);
    add(rel_path, std::move(packed));
}

void SettingIndex::finish() {
    files_.shrink_to_fit();
    name_hashes_.reserve(setting_count_);
    for (File& file : files_) {
        name_hashes_.insert(name_hashes_.end(), file.name_hashes.begin(), file.name_hashes.end());
        std::vector<std::uint64_t>().swap(file.name_hashes);
    }
    // Equal names have equal hashes, so a name's run of hashes in sorted
    // order counts the files that define it.
    radix_sort(name_hashes_);
    finished_ = true;
}

template <class Visit>
void SettingIndex::visit_settings(const Visit& visit) const {
    for (const File& file : files_) {
        std::string_view rest(file.settings.texts);
        for (const auto& [name, description, default_text] : file.settings.sizes) {
            const SettingTexts texts{rest.substr(0, name), rest.substr(name, description),
                                     rest.substr(std::size_t{name} + description, default_text)};
            if (!visit(file, texts)) return;
            rest.remove_prefix(std::size_t{name} + description + default_text);
        }
    }
}

SettingHit SettingIndex::hit(const File& file, const SettingTexts& texts, bool by_description) const {
    return {std::string(texts.name),        file.rel_path,  std::string(texts.default_text),
            std::string(texts.description), by_description, files_defining(texts.name)};
}

std::vector<SettingHit> SettingIndex::find(std::string_view pattern, std::size_t limit) const {
    std::vector<SettingHit> exact, by_name, by_description;
    if (pattern.empty()) return {};
    visit_settings([&](const File& file, const SettingTexts& texts) {
        if (exact.size() + by_name.size() >= limit) return false;
        if (equal_ignoring_ascii_case(texts.name, pattern))
            exact.push_back(hit(file, texts, false));
        else if (contains_ignoring_ascii_case(texts.name, pattern))
            by_name.push_back(hit(file, texts, false));
        return true;
    });
    visit_settings([&](const File& file, const SettingTexts& texts) {
        if (exact.size() + by_name.size() + by_description.size() >= limit) return false;
        if (!contains_ignoring_ascii_case(texts.name, pattern) && contains_ignoring_ascii_case(texts.description, pattern))
            by_description.push_back(hit(file, texts, true));
        return true;
    });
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
