#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

// One character read from UTF-8 text. A byte that does not begin a well-formed
// sequence is taken alone as one character (`valid` false, `code_point` the
// byte's value), so text from outside can be walked without ever failing.
struct Utf8Char {
    char32_t code_point;
    std::size_t length;  // bytes taken, at least 1
    bool valid;
};

// Reads the character that begins at `offset` (< text.size()). Overlong forms,
// surrogates and values above U+10FFFF are not well formed.
constexpr Utf8Char decode_utf8_char(std::string_view text, std::size_t offset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    if (lead < 0x80) return {lead, 1, true};
    const Utf8Char invalid{lead, 1, false};

    std::size_t length = 0;
    char32_t code_point = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return invalid;
    }
    if (text.size() - offset < length) return invalid;
    if (byte(offset + 1) < low || byte(offset + 1) > high) return invalid;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(offset + k);
        if ((next & 0xC0) != 0x80) return invalid;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    return {code_point, length, true};
}

}  // namespace velmora
