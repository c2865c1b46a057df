/*
 * Checks the white-space test, the stripping function and the one-character UTF-8 decoder against
 * references outside them: the regex engine's `\s`, literal byte strings and the validator. The
 * local encoder turns a code point into bytes that one sweep hands to both the regex and the
 * decoder, so classification and the decoding round trip are covered together. The remaining tests
 * work on hand-written sequences, malformed ones among them.
 */
#include <gtest/gtest.h>

#include "common/unicode_space.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "common/unicode_regex.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {
namespace {

// Neither surrogates nor values past U+10FFFF are rejected, so the caller must leave them out.
// U+00E9 takes the two-byte branch: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
std::string encode_utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// Stripping must agree with what the header reader's `\s` skips.
TEST(UnicodeSpace, IsExactlyWhatTheRegexEngineCallsWhiteSpace) {
    const UnicodeRegex space(R"(\A\s\z)");
    ASSERT_TRUE(space.ok());
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates have no valid UTF-8 form; their encoded bytes would fail the decoding check
        // below.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string text = encode_utf8(c);
        ASSERT_EQ(is_unicode_space(c), space.matches(text)) << std::hex << "U+" << static_cast<std::uint32_t>(c);
        const Utf8Char decoded = decode_utf8_char(text, 0);
        ASSERT_TRUE(decoded.valid && decoded.code_point == c && decoded.length == text.size())
            << std::hex << "U+" << static_cast<std::uint32_t>(c);
    }
}

TEST(UnicodeSpace, StripsBothEnds) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t\n", ""},
        {"  a b  ", "a b"},
        {"\xE3\x80\x80x\xC2\xA0\r", "x"},
        {"\xC2\x85x\xE1\xA0\x8E", "x"},                  // NEL and U+180E
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},              // zero-width space stays
        {" \xFF ", "\xFF"},                              // invalid bytes are no space
        {"\xE3\x80 ", "\xE3\x80"},                       // nor is a cut sequence
    };
    for (const auto& [text, stripped] : cases) EXPECT_EQ(strip_unicode_space(text), stripped) << text;
}

// The decoder takes a byte alone exactly where the validator reports one.
TEST(Utf8Decode, AgreesWithTheValidator) {
    const std::string cases[] = {
        "", "ascii", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "ab\x80", "\xC0\xAF",
        "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ok\xE4\xB8", "\xFF",
        "\xE4\xB8\xAD\xF0\x9F\x98", "\xC2", "\xF0\x90\x80\x80\xED\x9F\xBF",
    };
    for (const auto& text : cases) {
        std::optional<std::size_t> first_invalid;
        for (std::size_t i = 0; i < text.size() && !first_invalid;) {
            const Utf8Char c = decode_utf8_char(text, i);
            // A length of zero would keep `i` in place and loop forever, so the test must stop
            // here.
            ASSERT_GE(c.length, 1u);
            if (!c.valid) {
                EXPECT_EQ(c.length, 1u);
                EXPECT_EQ(c.code_point, static_cast<unsigned char>(text[i]));
                first_invalid = i;
            }
            i += c.length;
        }
        // Both sides are empty for valid text, "" included. For "ok\xE4\xB8" both must give 2,
        // where the cut sequence starts.
        EXPECT_EQ(first_invalid, find_invalid_utf8(text)) << text;
    }
}

}  // namespace
}  // namespace velmora
