// YAML 1.1 typing of scalars and the value texts of what it yields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "yaml/yaml_composer.h"
#include "yaml/yaml_scalar_typing.h"
#include "yaml/yaml_value.h"

namespace velmora {
namespace {

// Checks what type a YAML scalar becomes and how the resulting value is printed back as text.
// There are two ways in: typed() hands a bare scalar straight to the resolver, while load_v()
// loads a whole document and picks one value out of it, so quoting, block styles and tags count
// only there. Both give a Result that is either compared by kind name and exact value text in
// expect_typing() or, where failure is expected, by its exact error message. Both also rely on
// static storage that lives to the end of the run, because values are read after the helper has
// returned.
struct TypingCase {
    // A bare scalar when the case goes to typed(), but a whole document such as "v: !!int '0x10'"
    // when it goes to load_v(). It also labels the failure messages.
    std::string scalar;
    std::string kind;  // kind name
    std::string text;  // value text
};

// What typed values keep beyond their handles, for the whole test run.
YamlStorage& test_storage() {
    // Built on the first call and shared by all later ones. A storage local to typed() would be
    // gone before the caller reads the value.
    static YamlStorage storage;
    return storage;
}

// Takes a view, and some callers pass a temporary string that dies at the end of their statement.
// A result kept longer, such as the error for the too long integer, must therefore not point into
// the scalar.
Result<YamlValue> typed(std::string_view scalar) { return resolve_plain_scalar(scalar, test_storage()); }

// The ASSERT returns from this helper only, so a failed value is never dereferenced and the
// caller's loop still goes on to its next case.
void expect_typing(const TypingCase& c, const Result<YamlValue>& value) {
    ASSERT_TRUE(value.ok()) << c.scalar << ": " << value.error();
    // Text alone cannot tell the types apart: the integer 1 and the string '1' both print as 1 at
    // the top level.
    EXPECT_EQ(kind_name(*value), c.kind) << c.scalar;
    EXPECT_EQ(value_text(*value), c.text) << c.scalar;
}

// A scalar that misses a form by a detail becomes a str with its text unchanged, not an error:
// 1.5e3 lacks the exponent sign that 1.0e+5 has, and 08 is no octal number. One-digit months and
// days pass only when a time follows, so 2002-1-14 is a str while 2001-1-2 3:04:05 is a datetime.
TEST(YamlTyping, PlainScalarsTakeTheirYaml11Kind) {
    // Colons separate base 60 parts: 190:20:30 is 190*3600 + 20*60 + 30 = 685230, and 1:60 stays
    // text because a later part ends at 59. The sign covers the whole number, so -0:30.0 is -30.0
    // although its first part is zero. Underscores drop out before the base is applied: 0_17 is
    // octal 17, which is 15. Fractions of a second are cut to six digits, not rounded.
    const TypingCase cases[] = {
        // null
        {"", "null", "None"},
        {"~", "null", "None"},
        {"null", "null", "None"},
        {"Null", "null", "None"},
        {"NULL", "null", "None"},
        {"nULL", "str", "nULL"},
        // booleans: lower case, capitalised or upper case only
        {"yes", "bool", "True"},
        {"Yes", "bool", "True"},
        {"YES", "bool", "True"},
        {"On", "bool", "True"},
        {"TRUE", "bool", "True"},
        {"no", "bool", "False"},
        {"Off", "bool", "False"},
        {"FALSE", "bool", "False"},
        {"y", "str", "y"},
        {"N", "str", "N"},
        {"yEs", "str", "yEs"},
        {"oN", "str", "oN"},
        {"True1", "str", "True1"},
        // integers
        {"0", "int", "0"},
        {"-0", "int", "0"},
        {"+5", "int", "5"},
        {"0x10", "int", "16"},
        {"0x1f", "int", "31"},
        {"-0x1F", "int", "-31"},
        {"0X1F", "str", "0X1F"},
        {"010", "int", "8"},
        {"0_17", "int", "15"},
        {"0_", "int", "0"},
        {"08", "str", "08"},
        {"09", "str", "09"},
        {"0o17", "str", "0o17"},
        {"0b101", "int", "5"},
        {"-0b11", "int", "-3"},
        {"0b1_0", "int", "2"},
        {"0b2", "str", "0b2"},
        {"0x_1", "int", "1"},
        {"0x_", "str", "0x_"},
        {"0b", "str", "0b"},
        {"1_000", "int", "1000"},
        {"1__", "int", "1"},
        {"_1", "str", "_1"},
        {"1:30", "int", "90"},
        {"190:20:30", "int", "685230"},
        {"-1:30", "int", "-90"},
        {"1_0:30", "int", "630"},
        {"1:5", "int", "65"},
        {"1:60", "str", "1:60"},
        {"1:", "str", "1:"},
        {"0:30", "str", "0:30"},
        {"+", "str", "+"},
        {"１２", "str", "１２"},  // full-width digits are not digits here
        // floats
        {"1.5", "float", "1.5"},
        {"1.", "float", "1.0"},
        {".5", "float", "0.5"},
        {"-.5", "str", "-.5"},
        {"+.5", "str", "+.5"},
        {"1e5", "str", "1e5"},
        {"1e+5", "str", "1e+5"},
        {"1.5e3", "str", "1.5e3"},
        {"1.0e+5", "float", "100000.0"},
        {"1.e+5", "float", "100000.0"},
        {"1.5E-7", "float", "1.5e-07"},
        {".5e+1", "float", "5.0"},
        {"1_000.5", "float", "1000.5"},
        {"-0.0", "float", "-0.0"},
        {"+0.0", "float", "0.0"},
        {"1:30.5", "float", "90.5"},
        {"1:30.", "float", "90.0"},
        {"-0:30.0", "float", "-30.0"},
        {".inf", "float", "inf"},
        {"-.Inf", "float", "-inf"},
        {"+.INF", "float", "inf"},
        {".nan", "float", "nan"},
        {".NaN", "float", "nan"},
        {"-.nan", "str", "-.nan"},
        {".iNf", "str", ".iNf"},
        {"1.0e+400", "float", "inf"},
        {"-1.0e+400", "float", "-inf"},
        {"1.0e-400", "float", "0.0"},
        // dates and date-times
        {"2002-12-14", "date", "2002-12-14"},
        {"2000-02-29", "date", "2000-02-29"},
        {"2002-1-14", "str", "2002-1-14"},
        {"2002-12-14x", "str", "2002-12-14x"},
        {"2001-12-14t21:59:43.10-05:00", "datetime", "2001-12-14 21:59:43.100000-05:00"},
        {"2001-12-14 21:59:43 Z", "datetime", "2001-12-14 21:59:43+00:00"},
        {"2001-12-14T21:59:43Z", "datetime", "2001-12-14 21:59:43+00:00"},
        {"2001-12-14 21:59:43", "datetime", "2001-12-14 21:59:43"},
        {"2001-12-14 \t 21:59:43.0", "datetime", "2001-12-14 21:59:43"},
        {"2001-12-14 21:59:43.", "datetime", "2001-12-14 21:59:43"},
        {"2001-12-14 21:59:43.1234567", "datetime", "2001-12-14 21:59:43.123456"},
        {"2001-1-2 3:04:05", "datetime", "2001-01-02 03:04:05"},
        {"2001-12-14 21:59:43 +5", "datetime", "2001-12-14 21:59:43+05:00"},
        {"2001-12-14 21:59:43-0:30", "datetime", "2001-12-14 21:59:43-00:30"},
        {"2001-12-14 21:59", "str", "2001-12-14 21:59"},
        {"2001-12-14 21:59:43 +", "str", "2001-12-14 21:59:43 +"},
        // texts
        {"hello world", "str", "hello world"},
        {"<<", "str", "<<"},
        {"=", "str", "="},
        {"'quoted' inside", "str", "'quoted' inside"},
    };
    for (const auto& c : cases) expect_typing(c, typed(c.scalar));
}

TEST(YamlTyping, IntegersStayExactAtAnyLength) {
    // The first four cases sit on both sides of each 64-bit limit. The others can be checked as
    // powers: forty F digits are 2^160 - 1, 0x1 with twenty zeros is 2^80, and twenty-four octal
    // sevens are 2^72 - 1.
    const TypingCase cases[] = {
        {"9223372036854775807", "int", "9223372036854775807"},
        {"9223372036854775808", "int", "9223372036854775808"},
        {"-9223372036854775808", "int", "-9223372036854775808"},
        {"-9223372036854775809", "int", "-9223372036854775809"},
        {"0x" + std::string(40, 'F'), "int", "1461501637330902918203684832716283019655932542975"},
        {"-0x1" + std::string(20, '0'), "int", "-1208925819614629174706176"},
        {"0b1" + std::string(64, '0'), "int", "18446744073709551616"},
        {"0777777777777777777777777", "int", "4722366482869645213695"},
        {"123456789012345678901234567890", "int", "123456789012345678901234567890"},
        {"1_000_000_000_000_000_000_000", "int", "1000000000000000000000"},
        // 60^11 is past 64 bits.
        {"1:0:0:0:0:0:0:0:0:0:0:0", "int", "36279705600000000000"},
    };
    for (const auto& c : cases) expect_typing(c, typed(c.scalar));
    // Fitting values keep the fast representation; the rest the exact digits.
    EXPECT_EQ(typed("-9223372036854775808")->as_int64(), std::numeric_limits<std::int64_t>::min());
    // One above the maximum gives no int64 instead of wrapping. The same digits with a minus sign
    // do fit, so the sign has to count when the representation is chosen.
    EXPECT_FALSE(typed("9223372036854775808")->as_int64());
}

TEST(YamlTyping, ConvertingLongNonDecimalIntegersIsBounded) {
    // Decimal digits need no conversion and may run on.
    const std::string decimal = "1" + std::string(100000, '0');
    EXPECT_EQ(value_text(*typed(decimal)), decimal);
    // The limit counts digits without the prefix: this scalar has 4098 characters and still
    // passes, and one more digit fails.
    EXPECT_TRUE(typed("0x" + std::string(4096, 'f')).ok());
    const auto too_long = typed("0x" + std::string(4097, 'f'));
    // Too long is an error and not a fallback to str, which would silently change the kind of the
    // value.
    ASSERT_FALSE(too_long.ok());
    EXPECT_EQ(too_long.error(), "integer of more than 4096 digits in base 16 is too long to convert");
}

// A scalar with the shape of a date but impossible numbers fails, where one without the shape
// would just be text. In the offset check at the end, 5:99 is 5 hours plus 99 minutes, which gives
// 06:39.
TEST(YamlTyping, ImpossibleDatesAndTimesFail) {
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2000-02-29 is
    // accepted among the plain scalars above.
    const std::pair<std::string, std::string> cases[] = {
        {"2002-02-30", "impossible date or time '2002-02-30': day out of range for the month"},
        {"1900-02-29", "impossible date or time '1900-02-29': day out of range for the month"},
        {"2002-13-01", "impossible date or time '2002-13-01': month out of range"},
        {"0000-01-01", "impossible date or time '0000-01-01': year 0 does not exist"},
        {"2002-1-0 1:00:00", "impossible date or time '2002-1-0 1:00:00': day out of range for the month"},
        {"2001-12-14 24:00:00", "impossible date or time '2001-12-14 24:00:00': hour out of range"},
        {"2001-12-14 23:60:00", "impossible date or time '2001-12-14 23:60:00': minute out of range"},
        {"2001-12-14 23:00:60", "impossible date or time '2001-12-14 23:00:60': second out of range"},
        {"2001-12-14 23:00:00+24",
         "impossible date or time '2001-12-14 23:00:00+24': time zone offset of a day or more"},
    };
    for (const auto& [scalar, description] : cases) {
        const auto value = typed(scalar);
        // Unlike in expect_typing(), this ASSERT sits in the test body, so the first scalar that
        // wrongly succeeds ends the whole test.
        ASSERT_FALSE(value.ok()) << scalar;
        EXPECT_EQ(value.error(), description);
    }
    // Minutes of an offset may pass 59: they add up as a duration.
    EXPECT_EQ(value_text(*typed("2001-12-14 23:00:00+5:99")), "2001-12-14 23:00:00+06:39");
}

TEST(YamlValueText, FloatsUseTheShortestRoundTripDigits) {
    // Plain notation runs from 0.0001 to just below 1e16, with .0 added to whole numbers so that
    // they still read as floats. Outside that range an exponent with a sign and at least two
    // digits is used. The cases come in pairs around both switches: 0.0001 and 0.00009999,
    // 9999999999999998.0 and 1e16.
    const std::pair<double, std::string> cases[] = {
        {1.5, "1.5"},
        {0.1, "0.1"},
        {1.0, "1.0"},
        {0.0001, "0.0001"},
        {0.00009999, "9.999e-05"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {1.2345678901234567e19, "1.2345678901234567e+19"},
        {123456789.123456789, "123456789.12345679"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {-2.5, "-2.5"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    // Comparing texts lets nan be checked, though it never equals itself, and keeps -0.0 apart
    // from 0.0, which compare equal as doubles.
    for (const auto& [value, text] : cases) EXPECT_EQ(float_text(value), text) << text;
}

// Loads `text` and gives the value under its key "v".
Result<YamlValue> load_v(const std::string& text) {
    static std::vector<YamlDocument> loaded;  // the storage of every value given out
    auto document = load_yaml_document(text);
    // The loader's error passes through unchanged, so tests can check its line and column.
    if (!document) return document.failure();
    // The value is found through the local document but read after that document is gone. The copy
    // kept here must therefore share its storage, and it has to be stored before the value is
    // returned.
    loaded.push_back(*document);
    const YamlMapping* mapping = document->root.as_mapping();
    const YamlValue* value = mapping ? mapping->find("v") : nullptr;
    // Reached when the root is not a mapping as well as when the key is absent. A key with nothing
    // after it, as in "v:", is found and holds a null.
    if (!value) return Failure{"no key v"};
    return *value;
}

TEST(YamlTyping, OnlyPlainScalarsAreTyped) {
    // Block styles decide the line end: | keeps the final newline in the text and >- strips it.
    // Strings are quoted inside a collection but not at the top level, hence '0x10' within the
    // sequence.
    const TypingCase cases[] = {
        {"v: '1'", "str", "1"},
        {"v: \"yes\"", "str", "yes"},
        {"v: ''", "str", ""},
        {"v: |\n  0x10\n", "str", "0x10\n"},
        {"v: >-\n  ~\n", "str", "~"},
        {"v: [0x10, '0x10', ~]", "sequence", "[16, '0x10', None]"},
        {"v:", "null", "None"},
        {"v: !!str 123", "str", "123"},
    };
    for (const auto& c : cases) expect_typing(c, load_v(c.scalar));
}

TEST(YamlTyping, ExplicitTagsOfTheTypeRepository) {
    // A tag types quoted text too and accepts looser forms than implicit typing: 1e5, yEs and
    // 2001-1-2 would all be strings without one. Line breaks inside base64 are skipped, so AAEC
    // and /w== join into the bytes 00 01 02 ff. A set drops the repeated a, while pairs keeps both
    // entries; an empty set prints as set() because {} is the empty mapping.
    const TypingCase cases[] = {
        {"v: !!str yes", "str", "yes"},
        {"v: !!int '0x10'", "int", "16"},
        {"v: !<tag:yaml.org,2002:int> 7", "int", "7"},
        {"v: !!float 1", "float", "1.0"},
        {"v: !!float 1e5", "float", "100000.0"},
        {"v: !!float '1:30'", "float", "90.0"},
        {"v: !!float -.INF", "float", "-inf"},
        {"v: !!bool yEs", "bool", "True"},
        {"v: !!bool OFF", "bool", "False"},
        {"v: !!null anything", "null", "None"},
        {"v: !!timestamp 2001-1-2", "date", "2001-01-02"},
        {"v: !!timestamp '2001-12-14 21:59:43.5'", "datetime", "2001-12-14 21:59:43.500000"},
        {"v: !!binary aGVsbG8=", "binary", "b'hello'"},
        {"v: !!binary |\n  AAEC\n  /w==\n", "binary", "b'\\x00\\x01\\x02\\xff'"},
        {"v: !!binary J2l0J3M=", "binary", "b\"'it's\""},
        {"v: !!seq [1]", "sequence", "[1]"},
        {"v: !!map {a: 1}", "mapping", "{'a': 1}"},
        {"v: !!set {a, 1, a}", "set", "{'a', 1}"},
        {"v: !!set {}", "set", "set()"},
        {"v: !!omap [a: 1, b: 2]", "omap", "[('a', 1), ('b', 2)]"},
        {"v: !!pairs [a: 1, a: 2]", "pairs", "[('a', 1), ('a', 2)]"},
        // The non-specific tag leaves a plain scalar to implicit typing.
        {"v: ! 12", "int", "12"},
        {"v: ! '12'", "str", "12"},
    };
    for (const auto& c : cases) expect_typing(c, load_v(c.scalar));
}

TEST(YamlTyping, TagsOutsideTheRepositoryOrNotFittingTheNodeFail) {
    // Most errors point at the tag, which starts at column 4 after "v: ". The omap and pairs
    // errors point at the offending entry instead, at columns 12 and 13. With an explicit tag,
    // text that does not fit is an error: 08 alone is a str, but !!int 08 fails.
    const std::pair<std::string, std::string> cases[] = {
        {"v: !!object/apply:os.system ['ls']",
         "line 1, column 4: the tag !!object/apply:os.system is not allowed"},
        {"v: !local x", "line 1, column 4: the tag !local is not allowed"},
        {"%TAG !e! tag:example.com,2000:\n---\nv: !e!thing 1",
         "line 3, column 4: the tag tag:example.com,2000:thing is not allowed"},
        {"v: !!merge x", "line 1, column 4: the tag !!merge is not allowed"},
        {"v: !!int abc", "line 1, column 4: 'abc' is not an integer"},
        {"v: !!int 08", "line 1, column 4: '08' is not an integer"},
        {"v: !!float abc", "line 1, column 4: 'abc' is not a float"},
        {"v: !!bool maybe", "line 1, column 4: 'maybe' is not a boolean"},
        {"v: !!timestamp soon", "line 1, column 4: 'soon' is not a timestamp"},
        {"v: !!timestamp 2002-02-30",
         "line 1, column 4: impossible date or time '2002-02-30': day out of range for the month"},
        {"v: !!binary '@@@@'", "line 1, column 4: '@@@@' is not base64-encoded binary data"},
        {"v: !!binary aGVsbG8", "line 1, column 4: 'aGVsbG8' is not base64-encoded binary data"},
        {"v: !!seq x", "line 1, column 4: the tag !!seq needs a collection, not a scalar"},
        {"v: !!int [1]", "line 1, column 4: the tag !!int needs a scalar, not a collection"},
        {"v: !!seq {a: 1}", "line 1, column 4: the tag !!seq does not fit a mapping"},
        {"v: !!set [a]", "line 1, column 4: the tag !!set does not fit a sequence"},
        {"v: !!omap [a, b]", "line 1, column 12: an ordered map lists mappings of one key each"},
        {"v: !!pairs [{a: 1, b: 2}]", "line 1, column 13: pairs lists mappings of one key each"},
    };
    for (const auto& [text, description] : cases) {
        const auto value = load_v(text);
        ASSERT_FALSE(value.ok()) << text;
        EXPECT_EQ(value.error(), description);
    }
}

TEST(YamlTyping, KeysAreTypedLikeValues) {
    // The plain 0x10 becomes the integer 16 and the quoted one stays a string, so they are two
    // separate keys and both entries survive.
    const auto document = load_yaml_document("0x10: a\nON: b\n~: c\n'0x10': d\n2002-12-14: e\n");
    ASSERT_TRUE(document.ok()) << document.error();
    EXPECT_EQ(value_text(document->root), "{16: 'a', True: 'b', None: 'c', '0x10': 'd', 2002-12-14: 'e'}");
}

TEST(YamlValueText, CollectionsUseBracketFormsWithQuotedTexts) {
    const std::pair<std::string, std::string> cases[] = {
        {"[1, 'a', ~, yes, 1.5, 2002-12-14]", "[1, 'a', None, True, 1.5, 2002-12-14]"},
        {"{a: [], b: {}, c: {x: ''}}", "{'a': [], 'b': {}, 'c': {'x': ''}}"},
        {"[\"it's\", \"say \\\"hi\\\"\", 'both '' \"', \"tab\\tnl\\n\\\\\"]",
         "[\"it's\", 'say \"hi\"', 'both \\' \"', 'tab\\tnl\\n\\\\']"},
        {"[\"\\x01\\u00a0\\u2028\", 中文]", "['\\x01\\xa0\\u2028', '中文']"},
    };
    for (const auto& [text, expected] : cases) {
        // The document stays alive while its root is printed in this loop pass, so no static copy
        // is needed as in load_v().
        const auto document = load_yaml_document(text);
        ASSERT_TRUE(document.ok()) << text << ": " << document.error();
        EXPECT_EQ(value_text(document->root), expected) << text;
    }
}

}  // namespace
}  // namespace velmora
