#include <gtest/gtest.h>

#include "header/literal_kind.h"

#include <string>

namespace velmora {
namespace {

struct KindCase {
    std::string text;
    std::string kind;
};

TEST(InferKindFromDefaultText, RecognisesIntegerAndFloatLiterals) {
    const KindCase cases[] = {
        {"5", "int"},
        {"+5", "int"},
        {"-5", "int"},
        {"007", "int"},
        {"1_000", "int"},
        {"1_0_0", "int"},
        {"\xEF\xBC\x91\xEF\xBC\x92", "int"},          // full-width 12
        {"\xD9\xA3", "int"},                          // Arabic-Indic 3
        {"\xE3\x80\x80" "5\xE3\x80\x80", "int"},      // ideographic spaces around
        {"\xC2\xA0-5\n", "int"},
        {"1.5", "float"},
        {".5", "float"},
        {"5.", "float"},
        {"1e3", "float"},
        {"2E-3", "float"},
        {"5.e3", "float"},
        {"+.5E+1_0", "float"},
        {"1_000.000_1", "float"},
        {"\xEF\xBC\x91.\xEF\xBC\x95", "float"},       // full-width 1.5
        {"inf", "float"},
        {"NaN", "float"},
        {"-Infinity", "float"},
        {"+nan", "float"},
        {" INF ", "float"},
        {"True", "str"},
        {"False", "str"},
        {"", "str"},
        {" \xE3\x80\x80", "str"},
        {"0x10", "str"},
        {"1__000", "str"},
        {"_1", "str"},
        {"1_", "str"},
        {"1_.5", "str"},
        {"1,5", "str"},
        {"[1, 2]", "str"},
        {"+", "str"},
        {".", "str"},
        {"+-5", "str"},
        {"- 5", "str"},
        {"5 5", "str"},
        {"1e", "str"},
        {"1e+", "str"},
        {"e3", "str"},
        {"1.5.", "str"},
        {"infinit", "str"},
        {"nanx", "str"},
        {"\xC4\xB1nf", "str"},        // dotless i is no ASCII letter
        {"\xE2\x85\xA0", "str"},      // Roman numeral one is a number, not a digit
        {"5\xE2\x80\x8B", "str"},     // zero-width space is no white space
        {"5\xFF", "str"},             // invalid UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(infer_kind_from_default_text(c.text), c.kind) << c.text;
}

}  // namespace
}  // namespace velmora
