#pragma once

#include <algorithm>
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

}  // namespace velmora
