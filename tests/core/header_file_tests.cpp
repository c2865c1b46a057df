// Reading a header file for header mode, and the entries of a saved header.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "header/header_file.h"
#include "header/header_rows.h"
#include "temp_dir.h"

namespace velmora {
namespace {

TEST(ReadHeaderText, TakesAnyLineEndingAndKeepsAByteOrderMark) {
    testing::TempDir dir;
    const auto path = dir / "syscfg.h";
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF#define MYNEWT_VAL_A (1)\r\n"
                                             "#define MYNEWT_VAL_B 2\r#define MYNEWT_VAL_C \"\xE4\xB8\xAD\"\r\n";
    const auto text = read_header_text(path);
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(*text,
              "\xEF\xBB\xBF#define MYNEWT_VAL_A (1)\n#define MYNEWT_VAL_B 2\n#define MYNEWT_VAL_C \"\xE4\xB8\xAD\"\n");
    const HeaderSettings expected = {
        {"A", "1", ValueForm::parenthesized}, {"B", "2", ValueForm::bare}, {"C", "\xE4\xB8\xAD", ValueForm::quoted}};
    EXPECT_EQ(parse_header_content(*text), expected);
}

TEST(ReadHeaderText, FailsOnTextThatIsNotUtf8AndOnAMissingFile) {
    testing::TempDir dir;
    std::ofstream(dir / "latin1.h", std::ios::binary) << "#define MYNEWT_VAL_A \"caf\xE9\"\n";
    const auto latin1 = read_header_text(dir / "latin1.h");
    ASSERT_FALSE(latin1.ok());
    EXPECT_NE(latin1.error().find("not valid UTF-8"), std::string::npos) << latin1.error();
    EXPECT_FALSE(read_header_text(dir / "missing.h").ok());
}

TEST(HeaderRows, DefaultsComeFromTheLookupOrStayEmpty) {
    ConfigDescriptions descriptions;
    descriptions.add_if_new("KNOWN", {"described", "16", "syscfg.yml"});
    EXPECT_FALSE(descriptions.add_if_new("KNOWN", {"later", "99", "sub/syscfg.yml"}));
    const auto rows =
        header_rows({{"UNKNOWN", "5", ValueForm::quoted}, {"KNOWN", "", ValueForm::parenthesized}}, descriptions);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "UNKNOWN");
    EXPECT_EQ(rows[0].default_text, "");
    EXPECT_EQ(rows[0].override_text, "5");
    EXPECT_EQ(rows[0].value_form, ValueForm::quoted);  // kept for saving: nothing else tells the kind
    EXPECT_FALSE(rows[0].defined);
    EXPECT_EQ(rows[1].name, "KNOWN");
    EXPECT_EQ(rows[1].default_text, "16");
    EXPECT_EQ(rows[1].override_text, "");
    EXPECT_EQ(rows[1].value_form, ValueForm::parenthesized);
    EXPECT_TRUE(rows[1].defined);
}

TEST(HeaderEntriesFromRows, ValueFallsBackToTheDefaultAndTheKindFollowsTheDefaultText) {
    const std::string ideographic_space = "\xE3\x80\x80";
    struct Case {
        HeaderRow row;
        HeaderEntry entry;
    };
    constexpr auto quoted = ValueForm::quoted;
    constexpr bool defined = true;
    const Case cases[] = {
        {{"N", "5", "", quoted, defined}, {"5", ValueKind::integer}},
        {{"N", "5", "abc", quoted, defined}, {"abc", ValueKind::integer}},
        {{"N", "1.5", "2", quoted, defined}, {"2", ValueKind::floating}},
        {{"N", "BLE", "5", quoted, defined}, {"5", ValueKind::text}},
        {{"N", "", "5", quoted, defined}, {"5", ValueKind::text}},      // a definition without a default: always quoted
        {{"N", "True", "1", quoted, defined}, {"1", ValueKind::text}},  // a boolean default is no number
        {{"N", "", "", quoted, defined}, {"", ValueKind::text}},
        {{"N", "7", "  ", quoted, defined}, {"  ", ValueKind::integer}},  // spaces are a value
        {{"N", ideographic_space + "7", "", quoted, defined}, {ideographic_space + "7", ValueKind::integer}},
        {{"N", "BLE", "5", ValueForm::bare, defined}, {"5", ValueKind::text}},
    };
    for (const Case& c : cases) {
        const HeaderRow rows[] = {c.row};
        EXPECT_EQ(header_entries_from_rows(rows), (HeaderEntries{{"N", c.entry}}))
            << "default '" << c.row.default_text << "', override '" << c.row.override_text << "'";
    }
    const HeaderRow repeated[] = {
        {"N", "1", "2", quoted, defined}, {"M", "x", "", quoted, defined}, {"N", "a", "b", quoted, defined}};
    EXPECT_EQ(header_entries_from_rows(repeated), (HeaderEntries{{"M", {"x", ValueKind::text}}, {"N", {"b", ValueKind::text}}}));
}

// Without a definition the default column is empty and says nothing: the
// header's own form decides, so that (1) does not come back as "1".
TEST(HeaderEntriesFromRows, WithoutADefinitionTheHeadersFormIsKept) {
    struct Case {
        ValueForm form;
        std::string override_text;
        HeaderEntry entry;
    };
    const Case cases[] = {
        {ValueForm::parenthesized, "1", {"1", ValueKind::integer}},
        {ValueForm::parenthesized, "1.5", {"1.5", ValueKind::floating}},
        {ValueForm::parenthesized, "MYNEWT_VAL(X) + 1", {"MYNEWT_VAL(X) + 1", ValueKind::integer}},  // still in parentheses
        {ValueForm::parenthesized, "", {"", ValueKind::integer}},
        {ValueForm::quoted, "x", {"x", ValueKind::text}},
        {ValueForm::quoted, "5", {"5", ValueKind::text}},  // a number in quotes stays text
        {ValueForm::bare, "5", {"5", ValueKind::integer}},
        {ValueForm::bare, "2e3", {"2e3", ValueKind::floating}},
        {ValueForm::bare, "BLE", {"BLE", ValueKind::text}},
    };
    for (const Case& c : cases) {
        const HeaderRow rows[] = {{"N", "", c.override_text, c.form}};
        EXPECT_EQ(header_entries_from_rows(rows), (HeaderEntries{{"N", c.entry}})) << c.override_text;
    }
}

// A value in parentheses keeps them whatever the default's kind: "27" or
// "HFXO" in quotes would change what the firmware compiles.
TEST(HeaderEntriesFromRows, AValueInParenthesesKeepsThem) {
    struct Case {
        std::string default_text;
        std::string override_text;
        HeaderEntry entry;
    };
    const Case cases[] = {
        {"uart0", "27", {"27", ValueKind::integer}},
        {"LFXO", "HFXO", {"HFXO", ValueKind::integer}},
        {"", "-1", {"-1", ValueKind::integer}},
        {"1", "0", {"0", ValueKind::integer}},
        {"BLE", "1.5", {"1.5", ValueKind::floating}},
        {"x", "MYNEWT_VAL_A || MYNEWT_VAL_B", {"MYNEWT_VAL_A || MYNEWT_VAL_B", ValueKind::integer}},
        {"5", "", {"5", ValueKind::integer}},  // an empty value takes the default, still in parentheses
    };
    for (const Case& c : cases) {
        const HeaderRow rows[] = {{"N", c.default_text, c.override_text, ValueForm::parenthesized, true}};
        EXPECT_EQ(header_entries_from_rows(rows), (HeaderEntries{{"N", c.entry}})) << c.override_text;
    }
}

// The firmware form writes every value verbatim in parentheses; a value the
// header quoted is a C string and keeps its quotes.
TEST(HeaderEntriesFromRows, TheFirmwareFormWritesValuesVerbatim) {
    const HeaderRow rows[] = {{"A", "5", "27", ValueForm::parenthesized, true},
                              {"B", "", "uart0", ValueForm::quoted, false},
                              {"C", "HFXO", "", ValueForm::bare, true},
                              {"D", "", "\"x\"", ValueForm::parenthesized, false}};
    const auto entries = header_entries_from_rows(rows, HeaderForm::firmware);
    const HeaderEntries expected{
        {"A", {"27", ValueKind::other}}, {"B", {"\"uart0\"", ValueKind::other}}, {"C", {"HFXO", ValueKind::other}},
        {"D", {"\"x\"", ValueKind::other}}};
    EXPECT_EQ(entries, expected);
}

// A setting's header choices are written again from its value, edited or
// not, in either form; rows named like those macros give way to them.
TEST(HeaderEntriesFromRows, ChoiceMacrosFollowTheirSettingsValue) {
    const std::vector<std::string> choices{"nrf52810", "nrf52832"};
    const HeaderRow rows[] = {{"MCU", "nrf52832", "nrf52810", ValueForm::parenthesized, true, choices},
                              {"MCU__nrf52810", "", "0", ValueForm::parenthesized, false},
                              {"MCU__nrf52832", "", "1", ValueForm::parenthesized, false},
                              {"OTHER__x", "", "1", ValueForm::parenthesized, false}};
    EXPECT_EQ(header_entries_from_rows(rows, HeaderForm::firmware),
              (HeaderEntries{{"MCU", {"nrf52810", ValueKind::other, choices}}, {"OTHER__x", {"1", ValueKind::other}}}));
    EXPECT_EQ(header_entries_from_rows(rows), (HeaderEntries{{"MCU", {"nrf52810", ValueKind::integer, choices}},
                                                             {"OTHER__x", {"1", ValueKind::integer}}}));
}

}  // namespace
}  // namespace velmora
