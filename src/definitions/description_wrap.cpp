#include "definitions/description_wrap.h"

#include "common/utf8_decode.h"

namespace velmora {
namespace {

std::size_t character_width(const Utf8Char& c) {
    return c.valid && c.code_point >= 0x4E00 && c.code_point <= 0x9FFF ? 2 : 1;
}

std::size_t count_characters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += decode_utf8_char(text, i).length) ++count;
    return count;
}

}  // namespace

std::string wrap_description_text(std::string_view text, std::size_t max_length) {
    if (count_characters(text) <= max_length) return std::string(text);

    std::string wrapped;
    wrapped.reserve(text.size() + text.size() / (max_length + 1) + 1);
    std::size_t line_begin = 0;
    std::size_t line_characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = decode_utf8_char(text, i);
        // The width is added to the line's character count, not to the sum of
        // its widths: a line of ideographs holds max_length - 1 of them.
        if (line_characters + character_width(c) > max_length) {
            // The line is finished even when empty, which only a limit below
            // an ideograph's width can bring about.
            wrapped.append(text.substr(line_begin, i - line_begin)).push_back('\n');
            line_begin = i;
            line_characters = 0;
        }
        ++line_characters;
        i += c.length;
    }
    wrapped.append(text.substr(line_begin));
    return wrapped;
}

}  // namespace velmora
