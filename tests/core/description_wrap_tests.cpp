/*
 * Pins down where the description wrapper puts its line breaks. A table gives a text, a limit and
 * the exact result, covering ASCII, ideographs, characters beyond the BMP and broken UTF-8; a last
 * test fixes the limit used when none is given. Breaks fall wherever the limit is reached, inside
 * words too, and nothing is trimmed.
 */
#include <gtest/gtest.h>

#include "definitions/description_wrap.h"

#include <string>

namespace velmora {
namespace {

const std::string ideograph = "\xE4\xB8\xAD";  // U+4E2D, width 2
const std::string astral = "\xF0\x9F\x98\x80";  // U+1F600, one character, width 1

// A piece may be several bytes long, so with the one-character pieces used here times counts
// characters, not bytes.
std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

struct WrapCase {
    const char* what;
    std::string text;
    std::size_t limit;
    std::string wrapped;
};

TEST(WrapDescriptionText, BreaksLinesByCharactersAndWidths) {
    const std::string a58 = repeat("a", 58), a59 = repeat("a", 59), a60 = repeat("a", 60);
    // The results follow one rule. A text of at most limit characters stays as it is; otherwise a
    // line ends before a character when the count of characters already on it plus that
    // character's width exceeds the limit. With 61 ideographs, 58 + 2 still fits 60 while 59 + 2
    // does not, so the first line holds 59. Ideographs already on the line count one each, not
    // two.
    const WrapCase cases[] = {
        {"empty", "", 60, ""},
        {"60 letters", a60, 60, a60},
        {"61 letters", a60 + "b", 60, a60 + "\nb"},
        {"60 ideographs stay", repeat(ideograph, 60), 60, repeat(ideograph, 60)},
        {"61 ideographs", repeat(ideograph, 61), 60,
         repeat(ideograph, 59) + "\n" + repeat(ideograph, 2)},
        {"58 letters and 3 ideographs", a58 + repeat(ideograph, 3), 60,
         a58 + ideograph + "\n" + repeat(ideograph, 2)},
        {"59 letters and 1 ideograph", a59 + ideograph, 60, a59 + ideograph},
        {"59 letters and 2 ideographs", a59 + repeat(ideograph, 2), 60,
         a59 + "\n" + repeat(ideograph, 2)},
        {"outside the BMP counts once", repeat(astral, 60), 60, repeat(astral, 60)},
        {"outside the BMP wraps at 60", repeat(astral, 61), 60, repeat(astral, 60) + "\n" + astral},
        {"three lines", repeat("a", 130), 60, a60 + "\n" + a60 + "\n" + repeat("a", 10)},
        {"no word breaking", "aaa bbb cc", 5, "aaa b\nbb cc"},
        {"LF is an ordinary character", "ab\ncd", 3, "ab\n\ncd"},
        // Width 2 exactly for U+4E00..U+9FFF: "a" + c joins a line of 2 only if c is narrow.
        {"U+4DFF narrow", "a\xE4\xB7\xBF" "b", 2, "a\xE4\xB7\xBF\nb"},
        {"U+4E00 wide", "a\xE4\xB8\x80" "b", 2, "a\n\xE4\xB8\x80" "b"},
        {"U+9FFF wide", "a\xE9\xBF\xBF" "b", 2, "a\n\xE9\xBF\xBF" "b"},
        {"U+A000 narrow", "a\xEA\x80\x80" "b", 2, "a\xEA\x80\x80\nb"},
        {"invalid bytes count one each", repeat("\xFF", 61), 60, repeat("\xFF", 60) + "\n\xFF"},
        {"cut sequence counts per byte", "ab\xE4\xB8", 3, "ab\xE4\n\xB8"},
        // A line too narrow for an ideograph is finished empty before it.
        {"limit below a width", ideograph + ideograph, 1, "\n" + ideograph + "\n" + ideograph},
    };
    for (const auto& c : cases) EXPECT_EQ(wrap_description_text(c.text, c.limit), c.wrapped) << c.what;
}

TEST(WrapDescriptionText, DefaultLimitIsSixty) {
    EXPECT_EQ(wrap_description_text(repeat("x", 61)), repeat("x", 60) + "\nx");
}

}  // namespace
}  // namespace velmora
