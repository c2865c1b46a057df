#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Letter case of ASCII letters only: other bytes, UTF-8 included, compare
// as they are.
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

inline bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equal_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

// Finds one pattern, ASCII letters in either case, in any number of texts,
// each in time linear in the text's length (Knuth, Morris and Pratt): a
// search never compares one place of the text twice against the pattern's
// start, however much of the pattern repeats.
class AsciiCaselessSearcher {
public:
    explicit AsciiCaselessSearcher(std::string_view pattern)
        : pattern_(pattern.size(), '\0'), fallback_(pattern.size()) {
        std::transform(pattern.begin(), pattern.end(), pattern_.begin(), ascii_lower);
        // fallback_[i]: the length of the longest proper prefix of the
        // pattern's first i + 1 bytes that is also their suffix.
        for (std::size_t i = 1, matched = 0; i < pattern_.size(); ++i) {
            while (matched > 0 && pattern_[i] != pattern_[matched]) matched = fallback_[matched - 1];
            if (pattern_[i] == pattern_[matched]) ++matched;
            fallback_[i] = matched;
        }
    }

    // Where the pattern first occurs in `text`, or npos; an empty pattern at 0.
    std::size_t find_in(std::string_view text) const {
        if (pattern_.empty()) return 0;
        if (pattern_.size() > text.size()) return std::string_view::npos;
        for (std::size_t i = 0, matched = 0; i < text.size(); ++i) {
            const char c = ascii_lower(text[i]);
            while (matched > 0 && c != pattern_[matched]) matched = fallback_[matched - 1];
            if (c == pattern_[matched] && ++matched == pattern_.size()) return i + 1 - matched;
        }
        return std::string_view::npos;
    }
    bool occurs_in(std::string_view text) const { return find_in(text) != std::string_view::npos; }

private:
    std::string pattern_;  // lower case
    std::vector<std::size_t> fallback_;
};

}  // namespace velmora
