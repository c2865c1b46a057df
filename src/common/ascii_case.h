#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace velmora {

// Letter case of ASCII letters only: other bytes, UTF-8 included, compare
// as they are.
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

inline bool contains_ignoring_ascii_case(std::string_view text, std::string_view pattern) {
    return std::search(text.begin(), text.end(), pattern.begin(), pattern.end(),
                       [](char x, char y) { return ascii_lower(x) == ascii_lower(y); }) != text.end();
}

inline bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equal_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

// Where `pattern` first occurs in `text`, or npos.
inline std::size_t find_ignoring_ascii_case(std::string_view text, std::string_view pattern) {
    const auto found = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(),
                                   [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
    return found == text.end() && !pattern.empty() ? std::string_view::npos
                                                   : static_cast<std::size_t>(found - text.begin());
}

}  // namespace velmora
