/*
 * Orders relative paths and converts them between path objects, text and component lists.
 * relative_path_text joins with the same separator that path_components splits at, so its text can
 * go through common_path_prefix and shown_path, which work on whole components and not on
 * characters.
 */
#include "scan/path_order.h"

#include <algorithm>

#include "common/platform.h"

namespace velmora {
namespace {

constexpr char separator = static_cast<char>(std::filesystem::path::preferred_separator);


}  // namespace

void sort_paths(std::vector<std::filesystem::path>& paths) {
    // Split once, then sort the split forms: comparisons stay allocation-free.
    struct Keyed {
        std::vector<std::string> components;
        std::filesystem::path path;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(paths.size());
    for (auto& path : paths) {
        Keyed entry;
        for (const auto& component : path) entry.components.push_back(path_order_key(component));
        // Moved only after the keys are made, as they are read from `path`.
        entry.path = std::move(path);
        keyed.push_back(std::move(entry));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return std::lexicographical_compare(a.components.begin(), a.components.end(), b.components.begin(),
                                            b.components.end());
    });
    // Every slot was moved from above, so each gets a sorted path back.
    for (std::size_t i = 0; i < paths.size(); ++i) paths[i] = std::move(keyed[i].path);
}

std::string relative_path_text(const std::filesystem::path& relative) {
    std::string text;
    for (const auto& component : relative) {
        if (!text.empty()) text += separator;
        text += component.string();
    }
    return text;
}

std::vector<std::string> path_components(const std::string& relative_text) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (true) {
        const auto end = relative_text.find(separator, start);
        // For the last component `end` is npos and the length runs past the text, which substr
        // cuts short. Empty text yields one empty component.
        components.push_back(relative_text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return components;
}

std::optional<std::vector<std::string>> common_path_prefix(const std::vector<std::string>& relative_texts) {
    if (relative_texts.empty()) return std::nullopt;
    std::vector<std::string> prefix = path_components(relative_texts.front());
    for (std::size_t i = 1; i < relative_texts.size() && !prefix.empty(); ++i) {
        const auto components = path_components(relative_texts[i]);
        const auto mismatch = std::mismatch(prefix.begin(), prefix.end(), components.begin(), components.end());
        // Can only shorten the prefix: "apps/a/syscfg.yml" against "apps/b/syscfg.yml" leaves
        // "apps". A lone path keeps all its components.
        prefix.erase(mismatch.first, prefix.end());
    }
    if (prefix.empty()) return std::nullopt;
    return prefix;
}

bool leaves_its_directory(const std::filesystem::path& relative) {
    // Covers a root name without a root directory too, which is_absolute would let through.
    if (relative.has_root_path()) return true;
    for (const auto& component : relative)
        if (component == "..") return true;
    return false;
}

std::string shown_path(const std::string& relative_text, const std::optional<std::vector<std::string>>& prefix) {
    if (!prefix) return relative_text;
    const auto components = path_components(relative_text);
    std::string shown;
    // Skips by count without comparing, so `prefix` must come from a list that held this text.
    for (std::size_t i = prefix->size(); i < components.size(); ++i) {
        if (!shown.empty()) shown += separator;
        shown += components[i];
    }
    return shown.empty() ? "." : shown;
}

}  // namespace velmora
