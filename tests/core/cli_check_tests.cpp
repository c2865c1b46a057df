// velmora-syscfg check: the problems of a tree alone and of the build of a
// settings file, as JSON, and the exit status CI reads. The problems
// themselves are tested in-process in check_tests.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "real_tree.h"
#include "temp_dir.h"

namespace velmora {
namespace {

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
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
    EXPECT_EQ(problems_of(alone),
              (std::vector<std::string>{"error unreadable c/syscfg.yml  line 2, co ",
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
    EXPECT_EQ(
        problems_of(with_build),
        (std::vector<std::string>{
            "error duplicate_name a/syscfg.yml SPEED  b/syscfg.yml", "error value_outside a/syscfg.yml LEVEL 9 0..7",
            "warning misspelt_key a/syscfg.yml SPEED descrition description",
            "warning stale_override a/syscfg.yml GONE  ", "warning unreadable c/syscfg.yml  line 2, co ",
            "warning unknown_restriction a/syscfg.yml LEVEL NOWHERE ",
            "warning restriction_false a/syscfg.yml LEVEL LEVEL=9 re ",
            "warning restriction_false a/syscfg.yml LEVEL LEVEL=9 re "}));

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
        const auto gone = testing::run_syscfg(
            command + testing::shell_quoted((dir / "gone").string()) + (command == "find " ? " X" : ""), "2>&1");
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
        const auto run =
            testing::run_syscfg("check " + testing::shell_quoted((dir / "tree").string()) + " --strict --settings " +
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

}  // namespace
}  // namespace velmora
