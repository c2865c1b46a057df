// velmora-syscfg effective, generate's whole build and find's conflicts on a
// build shaped like a real target; the whole-build firmware header compiled
// and run against every value the build must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "header/header_text.h"
#include "real_build.h"
#include "state/app_state.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::ProgramRun;
using testing::run_syscfg;
using testing::shell_quoted;

std::string quoted(const std::filesystem::path& path) { return shell_quoted(path.string()); }

std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real build below `project`, and its settings file in `work`.
class RealBuildTest : public ::testing::Test {
protected:
    void SetUp() override { testing::write_real_build(project.path()); }

    // Writes the settings file as it stands now and names it for an option.
    std::string settings_file() {
        testing::write_tree_file(work / "settings.json", settings.dump(2));
        return quoted(work / "settings.json");
    }
    ProgramRun effective(const std::string& options = {}) {
        return run_syscfg("effective " + quoted(project.path()) + " --settings " + settings_file() + " " + options);
    }
    ProgramRun generate(const std::string& options = {}) {
        return run_syscfg("generate --scan-dir " + quoted(project.path()) + " --settings " + settings_file() + " " +
                          options);
    }

    testing::TempDir project;
    testing::TempDir work;
    nlohmann::ordered_json settings = testing::real_build_settings();
};

TEST_F(RealBuildTest, EffectivePrintsEverySettingWithTheValueTheBuildGivesItAndWhereItComesFrom) {
    const ProgramRun run = effective();
    ASSERT_EQ(run.status, 0) << run.output;
    const auto printed = nlohmann::ordered_json::parse(run.output);
    EXPECT_EQ(printed["problems"], nlohmann::ordered_json::array());

    // Every setting, in the model's order, with its value and source.
    const auto expected = testing::real_build_expected();
    ASSERT_EQ(printed["settings"].size(), expected.size()) << run.output;
    for (std::size_t at = 0; at < expected.size(); ++at) {
        const auto& setting = printed["settings"][at];
        EXPECT_EQ(setting["name"], expected[at].name);
        EXPECT_EQ(setting["value"], expected[at].value) << expected[at].name;
        EXPECT_EQ(setting["source"], expected[at].source) << expected[at].name;
    }

    // A value another package's conditional block gives, whole.
    const auto by_name = [&](const std::string& name) {
        for (const auto& setting : printed["settings"])
            if (setting["name"] == name) return setting;
        return nlohmann::ordered_json();
    };
    EXPECT_EQ(by_name("OS_CPUTIME_FREQ"), nlohmann::ordered_json::parse(R"({
        "name": "OS_CPUTIME_FREQ", "value": "32768", "file": "kernel/os/syscfg.yml",
        "source": "kernel/os/syscfg.yml",
        "history": [{"file": "kernel/os/syscfg.yml", "value": "1000000", "condition": ""},
                    {"file": "kernel/os/syscfg.yml", "value": "32768",
                     "condition": "'MCU_TARGET == \"nRF52840\"'"}]})"));
    // Four packages of three priorities, then the user's value above them all.
    settings["configurations"]["kernel/os/syscfg.yml"]["MSYS_1_BLOCK_COUNT"] = {{"required", true}, {"value", "40"}};
    const auto typed = nlohmann::ordered_json::parse(effective().output);
    std::vector<std::string> history;
    for (const auto& setting : typed["settings"])
        if (setting["name"] == "MSYS_1_BLOCK_COUNT")
            for (const auto& given : setting["history"])
                history.push_back(given["file"].get<std::string>() + "=" + given["value"].get<std::string>());
    EXPECT_EQ(history, (std::vector<std::string>{"kernel/os/syscfg.yml=12", "sys/log/syscfg.yml=16",
                                                 "sys/shell/syscfg.yml=24", "apps/blinky/syscfg.yml=32",
                                                 "settings=40"}));
}

// The problems and the exit status are check's, from the same model.
TEST_F(RealBuildTest, EffectiveReportsAndJudgesProblemsAsCheckDoes) {
    const std::string target_sets_unknown =
        "syscfg.vals:\n    LOG_LEVEL: 2\n    OS_MAIN_STACK_SIZE: 2048\n    BLE_ROLE: 1\n";
    struct Case {
        const char* what;
        const char* rel_path;  // the file written over the real build
        std::string text;
        const char* options;
        int status;
        std::vector<std::string> problems;  // "kind severity file setting"
    };
    const Case cases[] = {
        {"two libraries disagree and nothing above settles it", "apps/blinky/syscfg.yml",
         "syscfg.vals:\n    LOG_LEVEL: 1\n    LOG_CONSOLE: 0\n    SHELL_TASK: 1\n", "", 5,
         {"ambiguous_value error sys/shell/syscfg.yml MSYS_1_BLOCK_COUNT"}},
        {"a value for a name nothing defines is a warning", "targets/blinky_nrf52840/syscfg.yml", target_sets_unknown,
         "", 0, {"undefined_override warning targets/blinky_nrf52840/syscfg.yml BLE_ROLE"}},
        {"... which fails a strict run", "targets/blinky_nrf52840/syscfg.yml", target_sets_unknown, "--strict", 5,
         {"undefined_override warning targets/blinky_nrf52840/syscfg.yml BLE_ROLE"}},
        {"a file outside the build that cannot be read decides nothing, strict or not", "hw/bsp/other/syscfg.yml",
         "syscfg.defs: [1\n", "--strict", 0, {"unreadable warning hw/bsp/other/syscfg.yml "}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(project / "hw/bsp/other");
        testing::write_real_build(project.path());
        testing::write_tree_file(project / c.rel_path, c.text);
        const ProgramRun run = effective(c.options);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.output;
        const auto printed = nlohmann::ordered_json::parse(run.output);
        std::vector<std::string> problems;
        for (const auto& problem : printed["problems"])
            problems.push_back(problem["kind"].get<std::string>() + " " + problem["severity"].get<std::string>() +
                               " " + problem["file"].get<std::string>() + " " +
                               problem.value("setting", std::string()));
        EXPECT_EQ(problems, c.problems) << c.what;
        EXPECT_EQ(printed["settings"].size(), testing::real_build_expected().size()) << c.what;

        const ProgramRun check = run_syscfg("check " + quoted(project.path()) + " --settings " + settings_file() +
                                            " " + c.options);
        EXPECT_EQ(check.status, run.status) << c.what;
        EXPECT_EQ(nlohmann::ordered_json::parse(check.output)["problems"], printed["problems"]) << c.what;
    }
}

TEST_F(RealBuildTest, EffectiveNeedsADirectoryAndASettingsFile) {
    const std::string dir = quoted(project.path());
    const std::string file = settings_file();
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"effective " + dir, 2, "velmora-syscfg: option '--settings' is required"},
        {"effective --settings " + file, 2, "usage: velmora-syscfg effective DIR --settings FILE [--strict]"},
        {"effective " + dir + " " + dir + " --settings " + file, 2, "usage: "},
        {"effective " + dir + " --settings " + quoted(work / "missing.json"), 1, "not found"},
        {"effective " + dir + " --settings " + file + " --stric", 2, "did you mean '--strict'?"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_syscfg(c.arguments, "2>&1");
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

}  // namespace
}  // namespace velmora
