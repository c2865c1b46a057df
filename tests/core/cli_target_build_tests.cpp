// A target's build as the firmware builds it, through velmora-syscfg: values
// as written, the settings the build defines itself, a package with an
// unquoted !TAG read, restrictions judged while their setting is on, task
// priorities, deprecated, defunct and experimental settings, a unit-test
// target without an app; the whole-build header compiled by the C compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "state/app_state.h"
#include "real_tree.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::ProgramRun;
using testing::quoted;
using testing::read;
using testing::run_syscfg;

const std::filesystem::path project = std::filesystem::path(VELMORA_FIXTURES) / "target_build";
constexpr const char* sensor_target = "targets/bluepill_my_sensor";

class TargetBuildTest : public ::testing::Test {
protected:
    ProgramRun syscfg(const std::string& arguments) { return run_syscfg(arguments, "2>" + quoted(work / "errors")); }
    ProgramRun effective(const std::string& build) { return syscfg("effective " + quoted(project) + " " + build); }
    std::string errors() const { return read(work / "errors"); }

    testing::TempDir work;
};

// name -> value and source, as effective prints them.
std::map<std::string, std::pair<std::string, std::string>> settings_of(const Json& printed) {
    std::map<std::string, std::pair<std::string, std::string>> settings;
    for (const Json& setting : printed["settings"])
        settings[setting["name"].get<std::string>()] = {setting["value"].get<std::string>(),
                                                        setting["source"].get<std::string>()};
    return settings;
}

std::vector<std::string> problems_of(const Json& printed) {
    std::vector<std::string> problems;
    for (const Json& problem : printed["problems"])
        problems.push_back(problem["kind"].get<std::string>() + " " + problem["file"].get<std::string>() + " " +
                           problem.value("setting", std::string()) + " " + problem.value("detail", std::string()) +
                           " " + problem.value("suggestion", std::string()));
    return problems;
}

TEST_F(TargetBuildTest, EffectiveOfATargetIsTheBuildTheFirmwareMakes) {
    const ProgramRun run = effective(std::string("--target ") + sensor_target);
    ASSERT_EQ(run.status, 5) << errors();  // the build breaks the rules of task priorities and defunct settings
    const Json printed = Json::parse(run.output);
    const auto settings = settings_of(printed);
    const std::pair<const char*, std::pair<std::string, std::string>> expected[] = {
        // The build's own, first.
        {"APP_NAME", {"\"my_sensor_app\"", "build"}},
        {"APP_my_sensor_app", {"1", "build"}},
        {"ARCH_NAME", {"\"cortex_m7\"", "build"}},
        {"ARCH_cortex_m7", {"1", "build"}},
        {"BSP_NAME", {"\"nucleo-h753zi\"", "build"}},
        {"BSP_nucleo_h753zi", {"1", "build"}},
        {"TARGET_NAME", {"\"bluepill_my_sensor\"", "build"}},
        {"TARGET_bluepill_my_sensor", {"1", "build"}},
        // Values as written: a hex default overridden by hex values.
        {"MCU_RAM_START", {"0x20000000", "hw/mcu/stm/stm32h7xx/syscfg.yml"}},
        {"MCU_FLASH_ERASED_VAL", {"0xff", "hw/bsp/nucleo-h753zi/syscfg.yml"}},
        {"CONFIG_FCB_MAGIC", {"0xc0ffeeee", "apps/my_sensor_app/syscfg.yml"}},
        {"OS_MAIN_TASK_PRIO", {"0x7f", "kernel/os/syscfg.yml"}},
        // The package of the MCU read in spite of its unquoted !MCU_APP_CORE,
        // and the package its pkg.yml names beside an unquoted !stm32h7.
        {"MCU_TARGET", {"STM32H753", "hw/mcu/stm/stm32h7xx/syscfg.yml"}},
        {"MCU_STARTUP_STACK_SIZE", {"0x400", "hw/mcu/stm/stm32h7xx/startup/syscfg.yml"}},
        {"OS_TICKS_PER_SEC", {"1000", "hw/mcu/stm/stm32h7xx/syscfg.yml"}},
        // A block whose condition is a setting of the build's own.
        {"MTEST_PWM_DEV", {"\"pwm1\"", "test/mtest/mtest_pwm/syscfg.yml"}},
        // "any" takes the lowest free task priority.
        {"SHELL_TASK_PRIO", {"0", "build"}},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(settings.at(name), value) << name;
    EXPECT_EQ(printed["settings"][0]["name"], "APP_NAME");
    EXPECT_EQ(printed["settings"][0]["file"], "build");

    // CONFIG_FCB and CONFIG_NFFS restrict each other and are both off: no
    // false alarm. TARGET_NAME is the build's: its restriction holds.
    EXPECT_EQ(problems_of(printed),
              (std::vector<std::string>{
                  "defunct_set apps/my_sensor_app/syscfg.yml LEGACY_UART 1 UART_0",
                  "task_priority_too_high apps/my_sensor_app/syscfg.yml SENSOR_TASK_PRIO 240 ",
                  "task_priority_taken sys/log/full/syscfg.yml LOG_TASK_PRIO 10 ID_TASK_PRIO (sys/id/syscfg.yml)",
                  "dropped_tag hw/mcu/stm/stm32h7xx/syscfg.yml  !MCU_APP_CORE quote it: '!MCU_APP_CORE'",
                  "deprecated_set apps/my_sensor_app/syscfg.yml LEGACY_BAUD 38400 ",
                  "experimental_on targets/bluepill_my_sensor/syscfg.yml EXP_RADIO 1 ",
              }));
    // The conditional dependency that holds in the settled build and names no package.
    EXPECT_EQ(errors(),
              "warning: sys/log/full depends on '@apache-mynewt-mcumgr/cmd/log_mgmt', which is no package of the "
              "tree\n");
}

// mark-target remembers the target, so a build of its marks has the same
// settings; marks without a target have none of the build's own.
TEST_F(TargetBuildTest, MarksMadeByATargetGiveTheSameBuild) {
    const std::string settings = quoted(work / "settings.json");
    ASSERT_EQ(syscfg("mark-target " + quoted(project) + " " + sensor_target + " --settings " + settings).status, 0);
    const ProgramRun by_target = effective(std::string("--target ") + sensor_target);
    const ProgramRun by_marks = effective("--settings " + settings);
    EXPECT_EQ(by_marks.status, by_target.status);
    EXPECT_EQ(Json::parse(by_marks.output), Json::parse(by_target.output));

    Json stored = Json::parse(read(work / "settings.json"));
    EXPECT_EQ(stored["build_target"], sensor_target);
    stored.erase("build_target");
    testing::write_tree_file(work / "settings.json", stored.dump());
    const Json marks_only = Json::parse(effective("--settings " + settings).output);
    const auto values = settings_of(marks_only);
    EXPECT_FALSE(values.contains("TARGET_NAME"));
    EXPECT_EQ(values.at("MTEST_PWM_DEV").first, "\"pwm0\"");  // its condition names the board, which is not known
    // The restriction naming TARGET_NAME now fails, as it would in the firmware's build.
    const auto problems = problems_of(marks_only);
    EXPECT_NE(std::find(problems.begin(), problems.end(),
                        "restriction_false sys/id/syscfg.yml ID_TARGET_STRING ID_TARGET_STRING=1 requires TARGET_NAME "
                        "be set, but TARGET_NAME= "),
              problems.end());
}

// The whole-build header in the firmware form is the firmware's own: values
// verbatim, so a hex value keeps its C type, and the build's own settings in
// a group of their own.
TEST_F(TargetBuildTest, TheTargetsHeaderIsTheOneTheFirmwareBuildsAgainst) {
    ASSERT_EQ(std::system("command -v cc >/dev/null 2>&1"), 0) << "no C compiler named cc on PATH";
    const ProgramRun run = syscfg("generate --scan-dir " + quoted(project) + " --target " + sensor_target +
                                  " --form firmware -o " + quoted(work / "syscfg.h"));
    ASSERT_EQ(run.status, 0) << errors();
    const std::string header = read(work / "syscfg.h");
    for (const char* line :
         {"/*** Settings the build defines */\n\n#ifndef MYNEWT_VAL_APP_NAME\n#define MYNEWT_VAL_APP_NAME "
          "(\"my_sensor_app\")",
          "#define MYNEWT_VAL_BSP_nucleo_h753zi (1)\n", "/*** Settings the packages define */\n",
          "#define MYNEWT_VAL_MCU_FLASH_ERASED_VAL (0xff)\n", "#define MYNEWT_VAL_MCU_RAM_START (0x20000000)\n",
          "#define MYNEWT_VAL_MCU_TARGET__STM32H753 (1)\n", "#undef MYNEWT_VAL_CONFIG_FCB_FLASH_AREA\n"})
        EXPECT_NE(header.find(line), std::string::npos) << line << "\n" << header;
    EXPECT_LT(header.find("MYNEWT_VAL_TARGET_NAME"), header.find("MYNEWT_VAL_BSP_LED_PIN"));

    const std::string program =
        "#include \"syscfg.h\"\n"
        "_Static_assert(sizeof(MYNEWT_VAL(CONFIG_FCB_MAGIC)) == sizeof(0xc0ffeeee), \"hex keeps its type\");\n"
        "_Static_assert(MYNEWT_VAL(CONFIG_FCB_MAGIC) == 0xc0ffeeee, \"the app's value\");\n"
        "_Static_assert(MYNEWT_VAL(MCU_FLASH_ERASED_VAL) == 0xff, \"the board's value\");\n"
        "_Static_assert(sizeof(MYNEWT_VAL(TARGET_NAME)) == sizeof(\"bluepill_my_sensor\"), \"the target\");\n"
        "_Static_assert(sizeof(MYNEWT_VAL(APP_NAME)) == sizeof(\"my_sensor_app\"), \"the app\");\n"
        "#if !MYNEWT_VAL(APP_my_sensor_app) || !MYNEWT_VAL(ARCH_cortex_m7) || !MYNEWT_VAL(BSP_nucleo_h753zi) || \\\n"
        "    !MYNEWT_VAL(TARGET_bluepill_my_sensor)\n"
        "#error the settings the build defines are missing\n"
        "#endif\n"
        "#if MYNEWT_VAL(SHELL_TASK_PRIO) != 0 || MYNEWT_VAL(OS_MAIN_TASK_PRIO) != 127\n"
        "#error the task priorities\n"
        "#endif\n"
        "#if !MYNEWT_VAL_CHOICE(MCU_TARGET, STM32H753)\n"
        "#error the chip\n"
        "#endif\n"
        "int syscfg_checked;\n";
    testing::write_tree_file(work / "use.c", program);
    const std::string compile = "cc -std=c11 -Wall -Wextra -Werror -c " + quoted(work / "use.c") + " -o " +
                                quoted(work / "use.o") + " 2>" + quoted(work / "cc.txt");
    EXPECT_EQ(std::system(compile.c_str()), 0) << read(work / "cc.txt") << "\n" << header;
}

// A unit-test target names a board and a compiler: its build has no app.
TEST_F(TargetBuildTest, ATargetWithoutAnAppIsMarkedWithAWarning) {
    const ProgramRun marked =
        syscfg("mark-target " + quoted(project) + " targets/unittest --settings " + quoted(work / "settings.json"));
    ASSERT_EQ(marked.status, 0) << errors();
    EXPECT_EQ(errors(),
              "warning: the target's target.yml names no target.app; the build holds what the target names and what "
              "that depends on\n");
    EXPECT_EQ(Json::parse(marked.output)["marked"], Json::parse(R"(["kernel/os/syscfg.yml"])"));

    const ProgramRun run = effective("--target targets/unittest");
    ASSERT_EQ(run.status, 0) << errors();
    const auto settings = settings_of(Json::parse(run.output));
    EXPECT_FALSE(settings.contains("APP_NAME"));
    EXPECT_EQ(settings.at("BSP_native"), (std::pair<std::string, std::string>{"1", "build"}));
    EXPECT_EQ(settings.at("ARCH_NAME").first, "\"sim\"");
    EXPECT_EQ(settings.at("TARGET_unittest").first, "1");
}

// Packages that never settle stop the build: a package that joins turns off
// the condition that brought it in.
TEST_F(TargetBuildTest, PackagesThatNeverSettleFailMarkingAndTheCheck) {
    const auto tree = work / "flip";
    testing::write_tree_file(tree / "targets/t/pkg.yml", "pkg.type: target\n");
    testing::write_tree_file(tree / "targets/t/target.yml", "target.app: apps/a\ntarget.bsp: hw/b\n");
    testing::write_tree_file(tree / "apps/a/pkg.yml", "pkg.type: app\npkg.deps: libs/def\npkg.deps.X_ON: libs/osc\n");
    testing::write_tree_file(tree / "libs/def/pkg.yml", "pkg.name: def\n");
    testing::write_tree_file(tree / "libs/def/syscfg.yml", "syscfg.defs:\n    X_ON:\n        value: 1\n");
    testing::write_tree_file(tree / "libs/osc/pkg.yml", "pkg.name: osc\n");
    testing::write_tree_file(tree / "libs/osc/syscfg.yml", "syscfg.vals:\n    X_ON: 0\n");
    testing::write_tree_file(tree / "hw/b/pkg.yml", "pkg.type: bsp\n");

    const ProgramRun marked =
        syscfg("mark-target " + quoted(tree) + " targets/t --settings " + quoted(work / "settings.json"));
    EXPECT_EQ(marked.status, 5);
    EXPECT_EQ(Json::parse(marked.output)["settled"], false);
    EXPECT_NE(errors().find("error: the build's packages still changed after 32 rounds (coming and going: libs/osc)"),
              std::string::npos)
        << errors();

    const ProgramRun checked = syscfg("check " + quoted(tree) + " --target targets/t");
    EXPECT_EQ(checked.status, 5);
    EXPECT_EQ(problems_of(Json::parse(checked.output)),
              (std::vector<std::string>{"unsettled_build   32 libs/osc"}));
}

// Of the tree alone, the tag is the one problem: the names the build defines
// itself are known to every target's build.
TEST_F(TargetBuildTest, TheTreeAloneHasOnlyTheUnquotedTag) {
    const ProgramRun run = syscfg("check " + quoted(project));
    EXPECT_EQ(run.status, 0) << errors();
    EXPECT_EQ(problems_of(Json::parse(run.output)),
              (std::vector<std::string>{
                  "dropped_tag hw/mcu/stm/stm32h7xx/syscfg.yml  !MCU_APP_CORE quote it: '!MCU_APP_CORE'"}));
}

}  // namespace
}  // namespace velmora
