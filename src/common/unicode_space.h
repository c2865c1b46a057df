#pragma once

#include <string_view>

#include "common/utf8_decode.h"

namespace velmora {

// White space as PCRE2 10.42 matches `\s` with UTF and UCP: the ASCII controls
// TAB..CR, NEL, and the space and separator characters. Texts stripped with
// this set agree with what the header reader's `\s` skipped.
constexpr bool is_unicode_space(char32_t c) {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
        case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x180E:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// `text` without the Unicode white space at both ends. Bytes that are not
// well-formed UTF-8 are never white space.
constexpr std::string_view strip_unicode_space(std::string_view text) {
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = decode_utf8_char(text, i);
        if (!(c.valid && is_unicode_space(c.code_point))) {
            if (begin == text.size()) begin = i;
            end = i + c.length;
        }
        i += c.length;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

}  // namespace velmora
