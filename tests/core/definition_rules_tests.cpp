#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "cli_runner.h"
#include "definitions/config_definitions.h"
#include "check/definition_check.h"
#include "definitions/definition_rules.h"
#include "definitions/restriction.h"
#include "real_tree.h"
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
        const auto restriction = Restriction::parse(text);
        ASSERT_TRUE(restriction.ok()) << text << ": " << restriction.error();
        EXPECT_EQ(restriction->names(), names) << text;
    }
    for (const char* broken : {"A &&", "NAME == \"unclosed", "(A || B", "A B", "12abc", "if A", "", "A if"})
        EXPECT_FALSE(Restriction::parse(broken).ok()) << broken;
    EXPECT_FALSE(Restriction::parse(std::string(200, '(') + "A" + std::string(200, ')')).ok());  // bounded depth
}

TEST(Restriction, HoldsWithTheValuesGivenOrCannotTell) {
    const std::map<std::string, std::string, std::less<>> values{
        {"ON", "1"}, {"OFF", "0"}, {"EMPTY", ""}, {"HEX", "0x10"}, {"PAREN", "(27)"},
        {"TARGET", "nrf52832"}, {"QUOTED", "\"LFRC\""}, {"EXPR", "MYNEWT_VAL(X) * 2"}};
    const SettingValueLookup value_of = [&](std::string_view name) -> const std::string* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : &found->second;
    };
    struct Case {
        const char* text;
        std::optional<bool> holds;
    };
    const Case cases[] = {
        {"ON", true},  {"!OFF", true},  {"EMPTY", false},  {"ON && OFF", false},  {"OFF || HEX", true},
        {"HEX == 16", true},  {"PAREN > 26", true},  {"PAREN <= 26", false},  {"TARGET == \"nrf52832\"", true},
        {"QUOTED != 'LFRC'", false},  {"!ON if OFF", true},  {"!ON if ON", false},
        {"UNKNOWN", std::nullopt},  {"UNKNOWN || ON", true},  {"UNKNOWN && OFF", false},
        {"EXPR == 2", std::nullopt},  {"EXPR", true},  {"TARGET < 3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Restriction::parse(c.text)->holds(value_of), c.holds) << c.text;
    const auto not_null = Restriction::parse(" $notnull ");
    EXPECT_TRUE(not_null->is_not_null());
    EXPECT_EQ(not_null->holds(value_of, "x"), true);
    EXPECT_EQ(not_null->holds(value_of, " "), false);
}

TEST(DefinitionRules, IntegersTakeOneSignAndTheWholeRange) {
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
TEST(CliCheck, JudgesTheTreeAloneAndWithSettingsTheBuildOfTheRequiredFiles) {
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
    write_file(dir / "settings.json", R"({"file_status": {"a/syscfg.yml": "必须", "b/syscfg.yml": "必须"},
        "configurations": {"a/syscfg.yml": {"LEVEL": {"required": true, "value": "9"}, "SPEED": {"value": "115200"},
                                            "GONE": {"required": true}}}})");
    const auto problems_of = [](const testing::ProgramRun& run) {
        std::vector<std::string> seen;
        const auto printed = nlohmann::json::parse(run.output);
        for (const auto& problem : printed["problems"])
            seen.push_back(problem["severity"].get<std::string>() + " " + problem["kind"].get<std::string>() + " " +
                           problem["file"].get<std::string>() + " " + problem.value("setting", "") + " " +
                           problem.value("detail", "").substr(0, 10) + " " + problem.value("suggestion", ""));
        return seen;
    };
    const std::string tree = "check " + testing::shell_quoted(dir.path().string());

    // The tree alone: one name in two files is no problem, and warnings alone pass.
    const auto alone = testing::run_syscfg(tree);
    EXPECT_EQ(alone.status, 5);  // the unreadable file is an error
    EXPECT_EQ(problems_of(alone), (std::vector<std::string>{"error unreadable c/syscfg.yml  line 2, co ",
                                                            "warning misspelt_key a/syscfg.yml SPEED descrition description",
                                                            "warning unknown_restriction a/syscfg.yml LEVEL NOWHERE "}));

    // With the settings, the build of a and b: LEVEL's value is out of range,
    // both define SPEED, GONE is no longer defined, LEVEL's "!SPEED" does
    // not hold with SPEED's default, nor "NOWHERE", which no file of the
    // build defines. c is not in the build: that it cannot be read is only
    // a warning.
    const auto with_build =
        testing::run_syscfg(tree + " --settings " + testing::shell_quoted((dir / "settings.json").string()));
    EXPECT_EQ(with_build.status, 5);
    EXPECT_EQ(problems_of(with_build),
              (std::vector<std::string>{"error duplicate_name a/syscfg.yml SPEED  b/syscfg.yml",
                                        "error value_outside a/syscfg.yml LEVEL 9 0..7",
                                        "warning misspelt_key a/syscfg.yml SPEED descrition description",
                                        "warning stale_override a/syscfg.yml GONE  ",
                                        "warning unreadable c/syscfg.yml  line 2, co ",
                                        "warning unknown_restriction a/syscfg.yml LEVEL NOWHERE ",
                                        "warning restriction_false a/syscfg.yml LEVEL !SPEED ",
                                        "warning restriction_false a/syscfg.yml LEVEL NOWHERE "}));

    // Warnings alone pass unless --strict.
    write_file(dir / "c/syscfg.yml", "syscfg.defs:\n    C:\n        value: 1\n");
    EXPECT_EQ(testing::run_syscfg(tree).status, 0);
    EXPECT_EQ(testing::run_syscfg(tree + " --strict").status, 5);
    write_file(dir / "a/syscfg.yml", "syscfg.defs:\n    A:\n        description: 'x'\n        value: 1\n");
    const auto clean = testing::run_syscfg(tree + " --strict");
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(nlohmann::json::parse(clean.output)["problems"].size(), 0u);

    // A directory that is not there is a failure, not a clean tree.
    for (const std::string command : {"check ", "scan ", "find "}) {
        const auto gone = testing::run_syscfg(command + testing::shell_quoted((dir / "gone").string()) +
                                                  (command == "find " ? " X" : ""),
                                              "2>&1");
        EXPECT_EQ(gone.status, 1) << command;
        EXPECT_NE(gone.output.find("does not exist"), std::string::npos) << gone.output;
    }
}

// A tree written as real ones are gives no problem with its legal build, and
// each planted fault gives exactly its one problem. Only a problem of the
// build's files fails the check: one of a file outside it is listed alone.
TEST(CliCheck, ARealTreeGivesNoProblemAndEachPlantedFaultExactlyOne) {
    const auto check = [](const testing::TempDir& dir, const nlohmann::ordered_json& settings) {
        write_file(dir / "settings.json", settings.dump());
        const auto run = testing::run_syscfg("check " + testing::shell_quoted((dir / "tree").string()) + " --strict --settings " +
                                             testing::shell_quoted((dir / "settings.json").string()));
        const auto problems = nlohmann::json::parse(run.output)["problems"];
        const bool of_build = std::any_of(problems.begin(), problems.end(), [&](const auto& problem) {
            return settings["file_status"].value(problem["file"].template get<std::string>(), "") == "必须";
        });
        EXPECT_EQ(run.status, of_build ? 5 : 0) << problems.dump(1);
        return problems;
    };
    {
        testing::TempDir dir;
        testing::write_real_tree(dir / "tree");
        EXPECT_EQ(check(dir, testing::real_tree_settings()).dump(1), "[]");
        const auto alone = testing::run_syscfg("check --strict " + testing::shell_quoted((dir / "tree").string()));
        EXPECT_EQ(alone.status, 0) << alone.output;
    }
    for (const auto& fault : testing::planted_faults()) {
        testing::TempDir dir;
        testing::write_real_tree(dir / "tree");
        auto settings = testing::real_tree_settings();
        fault.plant(dir / "tree", settings);
        const auto problems = check(dir, settings);
        ASSERT_EQ(problems.size(), 1u) << fault.kind << ": " << problems.dump(1);
        EXPECT_EQ(problems[0]["kind"], fault.kind);
        EXPECT_EQ(problems[0]["severity"], fault.severity) << fault.kind;
        EXPECT_EQ(problems[0]["file"], fault.file) << fault.kind;
    }
}

TEST(CliFind, PrintsTheFindersHitsAsJson) {
    testing::TempDir dir;
    write_file(dir / "a/syscfg.yml", "syscfg.defs:\n    LOG_LEVEL:\n        description: 'How much.'\n        value: 1\n");
    write_file(dir / "b/syscfg.yml", "syscfg.defs:\n    LOG_LEVEL:\n        value: 2\n    OTHER:\n        description: 'no log'\n        value: 0\n");
    const auto run = testing::run_syscfg("find " + testing::shell_quoted(dir.path().string()) + " log_level");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(nlohmann::json::parse(run.output),
              nlohmann::json::parse(R"([
        {"name": "LOG_LEVEL", "file": "a/syscfg.yml", "default": "1", "description": "How much.", "matched": "name", "defined_in": 2,
         "defined_in_files": ["a/syscfg.yml", "b/syscfg.yml"], "set_by": []},
        {"name": "LOG_LEVEL", "file": "b/syscfg.yml", "default": "2", "description": "", "matched": "name", "defined_in": 2,
         "defined_in_files": ["a/syscfg.yml", "b/syscfg.yml"], "set_by": []}])"));
    const auto by_description = testing::run_syscfg("find " + testing::shell_quoted(dir.path().string()) + " 'NO LOG'");
    EXPECT_EQ(nlohmann::json::parse(by_description.output)[0]["matched"], "description");
    EXPECT_EQ(testing::run_syscfg("find " + testing::shell_quoted(dir.path().string())).status, 2);
}

}  // namespace
}  // namespace velmora
