#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "cli_runner.h"
#include "definitions/config_definitions.h"
#include "definitions/definition_check.h"
#include "definitions/definition_rules.h"
#include "temp_dir.h"

namespace velmora {
namespace {

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Range texts as real definitions write them, and what each lets through.
TEST(DefinitionRules, RangesAndChoicesAsRealDefinitionsWriteThem) {
    struct Case {
        const char* yml_rules;  // the lines of the definition besides its value
        const char* value;
        const char* allowed;    // nullptr when the value passes
    };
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
        {"range: not a range", "99", nullptr},  // a range that cannot be read limits nothing
        {"restrictions: ['!A']", "anything", nullptr},
    };
    for (const auto& c : cases) {
        const std::string yml = std::string("syscfg.defs:\n    X:\n        value: 1\n        ") + c.yml_rules + "\n";
        const auto reading = read_config_definitions_from_bytes(yml);
        const auto* definitions = std::get_if<ConfigDefinitions>(&reading);
        ASSERT_TRUE(definitions) << c.yml_rules;
        const auto allowed = allowed_values_if_outside(definition_rules(*definitions->find("X")), c.value);
        EXPECT_EQ(allowed.value_or("(passes)"), c.allowed ? c.allowed : "(passes)") << c.yml_rules << " / " << c.value;
    }
}

TEST(DefinitionRules, RestrictionsNameSettingsAndKeysSuggestTheirSpelling) {
    EXPECT_EQ(restriction_names("!OTHER_SETTING"), (std::vector<std::string>{"OTHER_SETTING"}));
    EXPECT_EQ(restriction_names("(A && !B) if C or not D"), (std::vector<std::string>{"A", "B", "C", "D"}));
    // Real trees' restrictions: keywords, quoted texts and numbers name nothing.
    const std::pair<const char*, std::vector<std::string>> real[] = {
        {"$notnull", {}},
        {"MCU_TARGET == \"nrf52832\"", {"MCU_TARGET"}},
        {"MCU_LFCLK_SOURCE != 'LFRC' if BLE_ENABLED", {"MCU_LFCLK_SOURCE", "BLE_ENABLED"}},
        {"UART_BAUD >= 0x2580 && COUNT < 16", {"UART_BAUD", "COUNT"}},
        {"NAME == \"unclosed", {"NAME"}},
    };
    for (const auto& [restriction, names] : real) EXPECT_EQ(restriction_names(restriction), names) << restriction;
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

// A small tree with one problem of each kind, through the command CI runs.
TEST(CliCheck, ReportsOneProblemOfEachKindAndExitsFive) {
    testing::TempDir dir;
    write_file(dir / "a/syscfg.yml",
               "syscfg.defs:\n"
               "    SPEED:\n        descrition: 'Baud.'\n        value: 9600\n        choices: [9600, 115200]\n"
               "    LEVEL:\n        value: 1\n        range: 0..7\n        restrictions: ['!SPEED', NOWHERE]\n");
    write_file(dir / "b/syscfg.yml", "syscfg.defs:\n    SPEED:\n        value: 1\n");
    write_file(dir / "c/syscfg.yml", "syscfg.defs: [1\n");
    // Legal patterns of real trees give no problem: a file that only sets
    // values, and restrictions with a keyword, a quoted text and a condition.
    write_file(dir / "d/syscfg.yml", "syscfg.defs:\nsyscfg.vals:\n    SPEED: 115200\n");
    write_file(dir / "e/syscfg.yml",
               "syscfg.defs:\n    MODE:\n        value: a\n        restrictions:\n            - $notnull\n"
               "            - 'MODE != \"0\" if MODE'\n");
    write_file(dir / "settings.json", R"({"configurations": {"a/syscfg.yml": {"LEVEL": {"value": "9"}, "SPEED": {"value": "115200"}}}})");

    const auto run = testing::run_syscfg("check " + testing::shell_quoted(dir.path().string()) + " --settings " +
                                         testing::shell_quoted((dir / "settings.json").string()));
    EXPECT_EQ(run.status, 5);
    const auto problems = nlohmann::json::parse(run.output)["problems"];
    std::vector<std::string> seen;
    for (const auto& problem : problems)
        seen.push_back(problem["kind"].get<std::string>() + " " + problem["file"].get<std::string>() + " " +
                       problem.value("setting", "") + " " + problem.value("detail", "").substr(0, 10) + " " +
                       problem.value("suggestion", ""));
    EXPECT_EQ(seen, (std::vector<std::string>{"misspelt_key a/syscfg.yml SPEED descrition description",
                                              "value_outside a/syscfg.yml LEVEL 9 0..7",
                                              "unreadable c/syscfg.yml  line 2, co ",
                                              "unknown_restriction a/syscfg.yml LEVEL NOWHERE ",
                                              "duplicate_name a/syscfg.yml SPEED  b/syscfg.yml"}));

    write_file(dir / "c/syscfg.yml", "syscfg.defs:\n    C:\n        value: 1\n");
    write_file(dir / "b/syscfg.yml", "syscfg.defs:\n    B:\n        value: 1\n");
    write_file(dir / "a/syscfg.yml", "syscfg.defs:\n    A:\n        description: 'x'\n        value: 1\n");
    const auto clean = testing::run_syscfg("check " + testing::shell_quoted(dir.path().string()));
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(nlohmann::json::parse(clean.output)["problems"].size(), 0u);
}

TEST(CliFind, PrintsTheFindersHitsAsJson) {
    testing::TempDir dir;
    write_file(dir / "a/syscfg.yml", "syscfg.defs:\n    LOG_LEVEL:\n        description: 'How much.'\n        value: 1\n");
    write_file(dir / "b/syscfg.yml", "syscfg.defs:\n    LOG_LEVEL:\n        value: 2\n    OTHER:\n        description: 'no log'\n        value: 0\n");
    const auto run = testing::run_syscfg("find " + testing::shell_quoted(dir.path().string()) + " log_level");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(nlohmann::json::parse(run.output),
              nlohmann::json::parse(R"([
        {"name": "LOG_LEVEL", "file": "a/syscfg.yml", "default": "1", "description": "How much.", "matched": "name", "defined_in": 2},
        {"name": "LOG_LEVEL", "file": "b/syscfg.yml", "default": "2", "description": "", "matched": "name", "defined_in": 2}])"));
    const auto by_description = testing::run_syscfg("find " + testing::shell_quoted(dir.path().string()) + " 'NO LOG'");
    EXPECT_EQ(nlohmann::json::parse(by_description.output)[0]["matched"], "description");
    EXPECT_EQ(testing::run_syscfg("find " + testing::shell_quoted(dir.path().string())).status, 2);
}

}  // namespace
}  // namespace velmora
