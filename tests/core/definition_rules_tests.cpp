/*
 * Checks how a setting's definition is read and judged: ranges and choices that limit its value,
 * restrictions that depend on other settings, the integers behind both, and the guess at a
 * misspelt key. Ranges and choices go in as YAML and pass through the definition reader before a
 * value is tried against them, while restrictions are parsed straight from text and evaluated
 * through a lookup. The two tests with huge input run in a child process under time and memory
 * limits, so a blow-up fails one test rather than the whole run.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "definitions/config_definitions.h"
#include "definitions/definition_rules.h"
#include "definitions/expression.h"

namespace velmora {
namespace {

// Range texts as real definitions write them, and what each lets through.
TEST(DefinitionRules, RangesAndChoicesAsRealDefinitionsWriteThem) {
    struct Case {
        const char* yml_rules;  // the lines of the definition besides its value
        const char* value;
        const char* allowed;    // nullptr when the value passes
    };
    // A range's upper end counts as inside, and numbers compare by value: 0x6B is 107, so 107
    // passes the hexadecimal list. A refusal hands back the range as it was written, which is why
    // the expected text keeps the spaces of 1, 16, 128 and the hexadecimal form of 0x6A,0x6B.
    const Case cases[] = {
        {"range: 0..7", "7", nullptr},
        {"range: 0..7", " 3 ", nullptr},
        {"range: 0..7", "8", "0..7"},
        {"range: 0..7", "abc", "0..7"},
        {"range: 1, 16, 128", "16", nullptr},
        {"range: 1, 16, 128", "17", "1, 16, 128"},
        {"range: 0x6A,0x6B", "0x6b", nullptr},
        {"range: 0x6A,0x6B", "107", nullptr},
        {"range: 0x6A,0x6B", "0x6C", "0x6A,0x6B"},
        {"range: -10..-1, 5..0x10", "-3", nullptr},
        {"range: -10..-1, 5..0x10", "0", "-10..-1, 5..0x10"},
        {"choices: [uart, spi, i2c]", "spi", nullptr},
        {"choices: [uart, spi, i2c]", "usb", "uart, spi, i2c"},
        {"choices: [1, 2]", "2", nullptr},
        {"choices: [1, 16]", "0x10", nullptr},  // numbers compare as numbers, however written
        {"choices: [0x10, 2]", "16", nullptr},
        {"choices: [1, 16]", "0x11", "1, 16"},
        {"range: not a range", "99", nullptr},  // a range that cannot be read limits nothing
        {"restrictions: ['!A']", "anything", nullptr},
    };
    for (const auto& c : cases) {
        const std::string yml = std::string("syscfg.defs:\n    X:\n        value: 1\n        ") + c.yml_rules + "\n";
        const auto reading = read_config_definitions_from_bytes(yml);
        const auto* definitions = std::get_if<ConfigDefinitions>(&reading);
        ASSERT_TRUE(definitions) << c.yml_rules;
        const auto allowed = allowed_values_if_outside(definition_rules(*definitions->find("X")), c.value);
        // An empty result means the value passes, so both sides turn it into the same marker and a
        // failure prints readable text.
        EXPECT_EQ(allowed.value_or("(passes)"), c.allowed ? c.allowed : "(passes)") << c.yml_rules << " / " << c.value;
    }
}

TEST(Restriction, NamesTheSettingsOfRealTreesRestrictions) {
    // Keywords, quoted texts and numbers name nothing; the condition's names count.
    const std::pair<const char*, std::vector<std::string>> real[] = {
        {"$notnull", {}},
        {"!OTHER_SETTING", {"OTHER_SETTING"}},
        {"(A && !B) if C || !A", {"A", "B", "C"}},
        {"MCU_TARGET == \"nrf52832\"", {"MCU_TARGET"}},
        {"MCU_LFCLK_SOURCE != 'LFRC' if BLE_ENABLED", {"MCU_LFCLK_SOURCE", "BLE_ENABLED"}},
        {"UART_BAUD >= 0x2580 && COUNT < 16", {"UART_BAUD", "COUNT"}},
    };
    for (const auto& [text, names] : real) {
        const auto restriction = Expression::parse(text);
        ASSERT_TRUE(restriction.ok()) << text << ": " << restriction.error();
        // Names come in the order they first appear and once each: (A && !B) if C || !A gives A,
        // B, C although A occurs twice.
        EXPECT_EQ(restriction->names(), names) << text;
    }
    for (const char* broken : {"A &&", "NAME == \"unclosed", "(A || B", "A B", "12abc", "if A", "", "A if"})
        EXPECT_FALSE(Expression::parse(broken).ok()) << broken;
    EXPECT_FALSE(Expression::parse(std::string(200, '(') + "A" + std::string(200, ')')).ok());  // bounded depth
}

TEST(Restriction, HoldsWithTheValuesGivenOrCannotTell) {
    const std::map<std::string, std::string, std::less<>> values{
        {"ON", "1"}, {"OFF", "0"}, {"EMPTY", ""}, {"HEX", "0x10"}, {"PAREN", "(27)"},
        {"TARGET", "nrf52832"}, {"QUOTED", "\"LFRC\""}, {"EXPR", "MYNEWT_VAL(X) * 2"}};
    // Returns a pointer into the map, so the map must outlive the lookup. Null means unknown,
    // which differs from EMPTY: that one is known, and its empty text counts as false.
    const SettingValueLookup value_of = [&](std::string_view name) -> const std::string* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : &found->second;
    };
    struct Case {
        const char* text;
        std::optional<bool> holds;
    };
    // An empty optional means the outcome cannot be told. EXPR is true by itself but cannot be
    // compared with 2, because its text is not a number. A restriction whose condition is false
    // holds, so !ON if OFF is true. The operands of ^^ fold: 1 ^^ 1 ^^ 1 is 0 ^^ 1, hence true.
    const Case cases[] = {
        {"ON", true},  {"!OFF", true},  {"EMPTY", false},  {"ON && OFF", false},  {"OFF || HEX", true},
        {"HEX == 16", true},  {"PAREN > 26", true},  {"PAREN <= 26", false},  {"TARGET == \"nrf52832\"", true},
        {"QUOTED != 'LFRC'", false},  {"!ON if OFF", true},  {"!ON if ON", false},
        {"UNKNOWN", std::nullopt},  {"UNKNOWN || ON", true},  {"UNKNOWN && OFF", false},
        {"EXPR == 2", std::nullopt},  {"EXPR", true},  {"TARGET < 3", std::nullopt},
        // Chains: one known operand settles || and &&; ^^ needs them all.
        {"OFF || UNKNOWN || ON", true},  {"OFF || UNKNOWN || OFF", std::nullopt},  {"OFF || OFF || OFF", false},
        {"ON && UNKNOWN && OFF", false},  {"ON && UNKNOWN && ON", std::nullopt},  {"ON && ON && HEX", true},
        {"ON ^^ ON ^^ ON", true},  {"ON ^^ OFF ^^ ON", false},  {"ON ^^ UNKNOWN ^^ ON", std::nullopt},
        {"OFF || ON && OFF || HEX == 16", true},  {"(OFF || OFF) == 0 && !(ON && ON && OFF)", true},
    };
    for (const auto& c : cases) EXPECT_EQ(Expression::parse(c.text)->holds(value_of), c.holds) << c.text;
    const auto not_null = Expression::parse(" $notnull ");
    EXPECT_TRUE(not_null->is_not_null());
    // This form judges the setting's own value, given as the second argument; a value of blanks
    // counts as null.
    EXPECT_EQ(not_null->holds(value_of, "x"), true);
    EXPECT_EQ(not_null->holds(value_of, " "), false);
}

TEST(DefinitionRules, IntegersTakeOneSignAndTheWholeRange) {
    // The least value has a magnitude one above the greatest, so a reader that parsed the digits
    // as positive and negated them afterwards would refuse it.
    EXPECT_EQ(parse_integer("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parse_integer("0x7FFFFFFFFFFFFFFF"), std::numeric_limits<std::int64_t>::max());
    for (const char* refused : {"--5", "+-5", "-+5", "9223372036854775808", "-9223372036854775809", "0x", "-"})
        EXPECT_FALSE(parse_integer(refused)) << refused;
    EXPECT_EQ(integer_value(" ((-0x1F)) "), -31);
}

TEST(DefinitionRules, KeysSuggestTheirSpelling) {
    EXPECT_EQ(misspelt_definition_key("descrition").value_or(""), "description");
    EXPECT_EQ(misspelt_definition_key("vaule").value_or(""), "value");
    EXPECT_FALSE(misspelt_definition_key("description"));
    EXPECT_FALSE(misspelt_definition_key("my_own_note"));  // unknown but like nothing known
}

// A key of many megabytes is compared without a table of its length times
// each known key's: the child would run out of memory or time.
TEST(DefinitionRules, AHugeKeyIsNoMisspellingAndCostsLittle) {
    const auto child = testing::run_in_child(
        [] {
            // The key has 20 MiB, or 20,971,520 letters. A table against the 11 letters of
            // description would need about 230 million cells, 880 MiB at four bytes each, well
            // over the child's 512 MiB.
            const std::string huge(20 << 20, 'k');
            std::string near_miss = huge;
            near_miss.replace(0, 11, "description");
            return !misspelt_definition_key(huge) && !misspelt_definition_key(near_miss) &&
                           misspelt_definition_key("xdescriptionx") == "description"
                       ? 0
                       : 1;
        },
        {.seconds = 20, .address_space = std::uint64_t{512} << 20});
    EXPECT_TRUE(child.exited && child.status == 0) << child.describe();
}

// A chain of one operator recurses no deeper than a single operand, however
// long, and its names are told apart by hash: a chain of 200,000 terms once
// overflowed the stack, and its names took minutes to de-duplicate.
TEST(Restriction, ChainsOfAnyLengthAreReadAndJudgedWithinLimits) {
    const auto child = testing::run_in_child(
        [] {
            const std::string one = "1";
            const SettingValueLookup value_of = [&](std::string_view) { return &one; };
            // The lookup gives 1 for every name, so ^^ over 200,000 terms sees an even number of
            // ones and comes out false.
            const std::pair<const char*, bool> chains[] = {{" || ", true}, {" && ", true}, {" ^^ ", false}};
            for (const auto& [op, holds] : chains) {
                std::string text = "N0";
                for (int term = 1; term < 200'000; ++term) text += op + ("N" + std::to_string(term));
                // The condition repeats N1 from the chain, so the count of names stays at 200,000
                // only if duplicates are dropped.
                const auto parsed = Expression::parse(text + " if N1 || N1");
                if (!parsed.ok() || parsed->names().size() != 200'000 || parsed->holds(value_of) != holds) return 1;
            }
            return 0;
        },
        {.seconds = 20, .address_space = std::uint64_t{1} << 30});
    EXPECT_TRUE(child.exited && child.status == 0) << child.describe();
}

}  // namespace
}  // namespace velmora
