/*
 * Checks how a setting's default text is classed as integer, floating or plain text. One table
 * pairs each text with its expected kind, and a single loop hands the texts to
 * infer_kind_from_default_text and compares the answers. No state passes from one row to the next,
 * so their order does not matter.
 */
#include <gtest/gtest.h>

#include "header/literal_kind.h"

#include <string>

namespace velmora {
namespace {

struct KindCase {
    std::string text;
    ValueKind kind;
};

TEST(InferKindFromDefaultText, RecognisesIntegerAndFloatLiterals) {
    // Digits of other scripts count and Unicode white space around a number is ignored, but an
    // underscore must stand between two digits: 1_0_0 is an integer, while 1__000, 1_ and 1_.5 are
    // text. The ideographic-space row splits its literal before the 5 because a hex escape takes
    // in the hex digits that follow it: \x805 would not fit a char.
    const KindCase cases[] = {
        {"5", ValueKind::integer},
        {"+5", ValueKind::integer},
        {"-5", ValueKind::integer},
        {"007", ValueKind::integer},
        {"1_000", ValueKind::integer},
        {"1_0_0", ValueKind::integer},
        {"\xEF\xBC\x91\xEF\xBC\x92", ValueKind::integer},          // full-width 12
        {"\xD9\xA3", ValueKind::integer},                          // Arabic-Indic 3
        {"\xE3\x80\x80" "5\xE3\x80\x80", ValueKind::integer},      // ideographic spaces around
        {"\xC2\xA0-5\n", ValueKind::integer},
        {"1.5", ValueKind::floating},
        {".5", ValueKind::floating},
        {"5.", ValueKind::floating},
        {"1e3", ValueKind::floating},
        {"2E-3", ValueKind::floating},
        {"5.e3", ValueKind::floating},
        {"+.5E+1_0", ValueKind::floating},
        {"1_000.000_1", ValueKind::floating},
        {"\xEF\xBC\x91.\xEF\xBC\x95", ValueKind::floating},       // full-width 1.5
        {"inf", ValueKind::floating},
        {"NaN", ValueKind::floating},
        {"-Infinity", ValueKind::floating},
        {"+nan", ValueKind::floating},
        {" INF ", ValueKind::floating},
        {"True", ValueKind::text},
        {"False", ValueKind::text},
        {"", ValueKind::text},
        {" \xE3\x80\x80", ValueKind::text},
        {"0x10", ValueKind::text},
        {"1__000", ValueKind::text},
        {"_1", ValueKind::text},
        {"1_", ValueKind::text},
        {"1_.5", ValueKind::text},
        {"1,5", ValueKind::text},
        {"[1, 2]", ValueKind::text},
        {"+", ValueKind::text},
        {".", ValueKind::text},
        {"+-5", ValueKind::text},
        {"- 5", ValueKind::text},
        {"5 5", ValueKind::text},
        {"1e", ValueKind::text},
        {"1e+", ValueKind::text},
        {"e3", ValueKind::text},
        {"1.5.", ValueKind::text},
        {"infinit", ValueKind::text},
        {"nanx", ValueKind::text},
        {"\xC4\xB1nf", ValueKind::text},        // dotless i is no ASCII letter
        {"\xE2\x85\xA0", ValueKind::text},      // Roman numeral one is a number, not a digit
        {"5\xE2\x80\x8B", ValueKind::text},     // zero-width space is no white space
        {"5\xFF", ValueKind::text},             // invalid UTF-8
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch.
    for (const auto& c : cases) EXPECT_EQ(infer_kind_from_default_text(c.text), c.kind) << c.text << " gives " << value_kind_name(infer_kind_from_default_text(c.text));
}

}  // namespace
}  // namespace velmora
