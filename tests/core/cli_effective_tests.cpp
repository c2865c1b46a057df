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
using testing::quoted;
using testing::read;
using testing::run_syscfg;
using testing::shell_quoted;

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
    EXPECT_EQ(history,
              (std::vector<std::string>{"kernel/os/syscfg.yml=12", "sys/log/syscfg.yml=16", "sys/shell/syscfg.yml=24",
                                        "apps/blinky/syscfg.yml=32", "settings=40"}));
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
        {"two libraries disagree and nothing above settles it",
         "apps/blinky/syscfg.yml",
         "syscfg.vals:\n    LOG_LEVEL: 1\n    LOG_CONSOLE: 0\n    SHELL_TASK: 1\n",
         "",
         5,
         {"ambiguous_value error sys/shell/syscfg.yml MSYS_1_BLOCK_COUNT"}},
        {"a value for a name nothing defines is a warning",
         "targets/blinky_nrf52840/syscfg.yml",
         target_sets_unknown,
         "",
         0,
         {"undefined_override warning targets/blinky_nrf52840/syscfg.yml BLE_ROLE"}},
        {"... which fails a strict run",
         "targets/blinky_nrf52840/syscfg.yml",
         target_sets_unknown,
         "--strict",
         5,
         {"undefined_override warning targets/blinky_nrf52840/syscfg.yml BLE_ROLE"}},
        {"a file outside the build that cannot be read decides nothing, strict or not",
         "hw/bsp/other/syscfg.yml",
         "syscfg.defs: [1\n",
         "--strict",
         0,
         {"unreadable warning hw/bsp/other/syscfg.yml "}},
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
            problems.push_back(problem["kind"].get<std::string>() + " " + problem["severity"].get<std::string>() + " " +
                               problem["file"].get<std::string>() + " " + problem.value("setting", std::string()));
        EXPECT_EQ(problems, c.problems) << c.what;
        EXPECT_EQ(printed["settings"].size(), testing::real_build_expected().size()) << c.what;

        const ProgramRun check =
            run_syscfg("check " + quoted(project.path()) + " --settings " + settings_file() + " " + c.options);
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
        {"effective " + dir, 2, "velmora-syscfg: option '--settings' or '--target' is required"},
        {"effective --settings " + file, 2, "usage: velmora-syscfg effective DIR [--settings FILE]"},
        {"effective " + dir + " --app apps/blinky", 2, "options '--app' and '--bsp' go together"},
        {"effective " + dir + " --target t --app a --bsp b", 2, "exclude each other"},
        {"effective " + dir + " --target targets/none", 1, "no package of the tree"},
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

// The header holds the marked settings unless --effective or the settings
// file's effective_header asks for the whole build.
TEST_F(RealBuildTest, GenerateWritesTheWholeBuildWhenAskedTo) {
    const auto names_and_values = [](const std::string& header) {
        std::vector<std::string> listed;
        for (const auto& setting : parse_header_content(header)) listed.push_back(setting.name + "=" + setting.value);
        return listed;
    };
    // Today's header: the two marked settings, LOG_LEVEL at its default.
    const ProgramRun marked = generate();
    ASSERT_EQ(marked.status, 0);
    EXPECT_EQ(names_and_values(marked.output), (std::vector<std::string>{"LOG_FCB=1", "LOG_LEVEL=0"}));

    const ProgramRun classic = generate("--effective");
    ASSERT_EQ(classic.status, 0);
    for (const char* line : {"#define MYNEWT_VAL_LOG_LEVEL (2)\n", "#define MYNEWT_VAL_OS_TICKS_PER_SEC (128)\n",
                             "#define MYNEWT_VAL_MCU_TARGET \"nRF52840\"\n",
                             "#define MYNEWT_VAL_MCU_UART0_DEV \"uart0\"\n", "#define MYNEWT_VAL_LOG_FCB (1)\n"})
        EXPECT_NE(classic.output.find(line), std::string::npos) << line << classic.output;
    EXPECT_EQ(parse_header_content(classic.output).size(), testing::real_build_expected().size());

    const ProgramRun firmware = generate("--effective --form firmware");
    ASSERT_EQ(firmware.status, 0);
    for (const char* line :
         {"#define MYNEWT_VAL_LOG_LEVEL (2)\n", "#define MYNEWT_VAL_MCU_TARGET (nRF52840)\n",
          "#define MYNEWT_VAL_MCU_TARGET__nRF52840 (1)\n", "#define MYNEWT_VAL_MCU_TARGET__nRF52832 (0)\n",
          "#define MYNEWT_VAL_MCU_UART0_DEV (\"uart0\")\n", "#undef MYNEWT_VAL_OS_SYSVIEW_NAME\n"})
        EXPECT_NE(firmware.output.find(line), std::string::npos) << line << firmware.output;

    // The settings file's member asks for the same, in the form it names.
    settings["effective_header"] = true;
    EXPECT_EQ(generate().output, classic.output);
    settings["header_form"] = "firmware";
    EXPECT_EQ(generate().output, firmware.output);
    settings["effective_header"] = false;
    EXPECT_EQ(names_and_values(generate("--form classic").output), names_and_values(marked.output));
}

// The whole-build header in the firmware form is the one the firmware builds
// against: a C file asserts every value of the build through it.
TEST_F(RealBuildTest, TheWholeBuildsFirmwareHeaderGivesTheFirmwareEveryValue) {
    ASSERT_EQ(std::system("command -v cc >/dev/null 2>&1"), 0) << "no C compiler named cc on PATH";
    ASSERT_EQ(generate("--effective --form firmware -o " + quoted(work / "syscfg.h")).status, 0);

    std::string checks;      // preprocessor checks of the numbers and the empty value
    std::string run_checks;  // what only a running program can compare: texts
    for (const auto& [name, value, source] : testing::real_build_expected()) {
        const std::string macro = "MYNEWT_VAL_" + name;
        if (value.empty()) {
            checks += "#ifdef " + macro + "\n#error " + name + " must be undefined\n#endif\n";
        } else if (value.find_first_not_of("-0123456789") == std::string::npos) {
            checks += "#if !defined " + macro + " || MYNEWT_VAL(" + name + ") != " + value + "\n#error " + name +
                      " is not " + value + "\n#endif\n";
        } else if (value.starts_with('"')) {
            checks += "_Static_assert(sizeof MYNEWT_VAL(" + name + ") == sizeof " + value + ", \"" + name + "\");\n";
            run_checks += "    if (strcmp(MYNEWT_VAL(" + name + "), " + value + ") != 0) return 1;\n";
        } else {  // an identifier: the choice's name, written as it stands
            run_checks += "    if (strcmp(TEXT_OF(MYNEWT_VAL(" + name + ")), \"(" + value + ")\") != 0) return 1;\n";
        }
    }
    const std::string program =
        "#include <string.h>\n"
        "#include \"syscfg.h\"\n"
        "#define TEXT(x) #x\n"
        "#define TEXT_OF(x) TEXT(x)\n" +
        checks +
        "#if MYNEWT_VAL_MCU_TARGET__nRF52840 != 1 || MYNEWT_VAL_MCU_TARGET__nRF52832 != 0\n"
        "#error the choice macros do not name nRF52840\n"
        "#endif\n"
        "#if !MYNEWT_VAL_CHOICE(MCU_TARGET, nRF52840) || MYNEWT_VAL_CHOICE(MCU_TARGET, nRF52832)\n"
        "#error MYNEWT_VAL_CHOICE does not name nRF52840\n"
        "#endif\n"
        "int main(void) {\n" +
        run_checks +
        "    return 0;\n"
        "}\n";
    testing::write_tree_file(work / "values.c", program);
    // The checks of every kind of value are there.
    EXPECT_NE(checks.find("#ifdef MYNEWT_VAL_OS_SYSVIEW_NAME"), std::string::npos);
    EXPECT_NE(checks.find("MYNEWT_VAL(OS_TICKS_PER_SEC) != 128"), std::string::npos);
    EXPECT_NE(checks.find("sizeof MYNEWT_VAL(MCU_UART0_DEV)"), std::string::npos);
    EXPECT_NE(run_checks.find("MYNEWT_VAL(MCU_TARGET)"), std::string::npos);

    const std::string compile = "cc -std=c11 -Wall -Wextra -Werror " + quoted(work / "values.c") + " -o " +
                                quoted(work / "values") + " 2>" + quoted(work / "cc.txt");
    ASSERT_EQ(std::system(compile.c_str()), 0) << read(work / "cc.txt") << "\n" << program << read(work / "syscfg.h");
    EXPECT_EQ(std::system(quoted(work / "values").c_str()), 0) << program;
}

// find's conflict comes from the build: two of its files define the name in
// blocks that apply, conditional ones included.
TEST_F(RealBuildTest, FindTellsTheConflictsOfTheBuildsFiles) {
    testing::write_tree_file(project / "hw/bsp/nordic_pca10056/syscfg.yml",
                             "syscfg.defs.'MCU_TARGET == \"nRF52840\"':\n    LOG_FCB:\n        value: 0\n"
                             "syscfg.defs.'MCU_TARGET == \"nRF52832\"':\n    SHELL_TASK:\n        value: 0\n"
                             "syscfg.vals:\n    MCU_TARGET: nRF52840\n    MCU_UART0_PIN_TX: 6\n");
    // A board of the same family that is not in the build.
    testing::write_tree_file(project / "hw/bsp/other/syscfg.yml", "syscfg.defs:\n    LOG_CONSOLE:\n        value: 1\n");
    const std::string find = "find " + quoted(project.path()) + " _";
    const ProgramRun run = run_syscfg(find + " --settings " + settings_file());
    ASSERT_EQ(run.status, 0);
    std::size_t hits = 0;
    for (const auto& hit : nlohmann::ordered_json::parse(run.output)) {
        // Only the board's definition whose condition holds doubles a name.
        EXPECT_EQ(hit["conflict"], hit["name"] == "LOG_FCB") << hit.dump();
        hits += hit["name"] == "LOG_CONSOLE" || hit["name"] == "SHELL_TASK";
    }
    EXPECT_EQ(hits, 4u);  // both definitions of each, the one outside the build and the one that does not apply
    // Without a build there is nothing to judge.
    for (const auto& hit : nlohmann::ordered_json::parse(run_syscfg(find).output))
        EXPECT_FALSE(hit.contains("conflict")) << hit.dump();
}

}  // namespace
}  // namespace velmora
