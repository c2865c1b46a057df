// velmora-syscfg mark-target on a project shaped like a real one: the
// settings file it writes, what it prints, its warnings, and that a second run
// changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "state/app_state.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::ProgramRun;
using testing::quoted;
using testing::read;
using testing::run_syscfg;
using testing::shell_quoted;

// Runs mark-target on the fixture project and checks three results of each run: the JSON on
// standard output, the warnings on standard error and the settings file left behind. The project
// is only named as input, while the settings and the errors go to a temporary folder that each
// test gets anew. A test therefore starts without a settings file, and either lets the program
// create one or writes one first to see what is kept. Later steps of a test build on the file that
// earlier ones left, so their order matters.
const std::filesystem::path project = std::filesystem::path(VELMORA_FIXTURES) / "project";

// Turns a JSON list into plain strings, so that the tests can use its size and front and print an
// item when a check fails.
std::vector<std::string> texts(const Json& list) {
    std::vector<std::string> found;
    for (const Json& item : list) found.push_back(item.get<std::string>());
    return found;
}

// Holds the paths that a test shares with the program. The shell opens the errors file afresh on
// each call of mark, so it holds the messages of the last run only.
class MarkTargetTest : public ::testing::Test {
protected:
    // Runs mark-target on the project with `build` (a target, or --app and
    // --bsp); standard error goes to `errors`.
    ProgramRun mark(const std::string& build) {
        // The paths are quoted, but `build` goes in as it is, because "--app X --bsp Y" has to
        // reach the program as four arguments.
        return run_syscfg("mark-target " + quoted(project) + " " + build + " --settings " + quoted(settings),
                          "2>" + quoted(errors));
    }

    // Must stay the first member: settings and errors are initialized from it, and members are
    // initialized in the order of their declaration.
    testing::TempDir work;
    std::filesystem::path settings = work / "settings.json";
    std::filesystem::path errors = work / "errors.txt";
};

TEST_F(MarkTargetTest, MarksTheTargetsFilesNamesWhatIsMissingAndChangesNothingTheSecondTime) {
    const ProgramRun run = mark("targets/blinky-dev");
    // Stops the test here on failure, since the output parsed next may then be no JSON; the
    // program's own messages are shown as the reason.
    ASSERT_EQ(run.status, 0) << read(errors);
    const Json printed = Json::parse(run.output);
    const std::vector<std::string> marked = texts(printed["marked"]);
    EXPECT_EQ(marked.size(), 10u);
    EXPECT_EQ(marked.front(), "apps/blinky/syscfg.yml");
    EXPECT_EQ(texts(printed["packages"]).size(), 11u);  // the compiler has no syscfg.yml
    EXPECT_EQ(printed["cleared"], Json::array());
    EXPECT_EQ(printed["unresolved"].dump(), R"([{"package":"apps/blinky","name":"@missing/pkg"}])");
    EXPECT_EQ(printed["unprovided_apis"].dump(),
              R"([{"api":"log_storage","required_by":["apps/blinky"],"providers":["repos/other-repo/sys/log/fcb"]}])");
    EXPECT_EQ(read(errors),
              "warning: apps/blinky depends on '@missing/pkg', which is no package of the tree\n"
              "warning: API 'log_storage' required by apps/blinky is provided by no package of the build; packages of "
              "the tree that provide it: repos/other-repo/sys/log/fcb\n");

    // A new settings file: the program's own, with DIR to scan and the marks.
    const std::string written = read(settings);
    const Json document = Json::parse(written);
    EXPECT_EQ(document["scan_directory"], std::filesystem::absolute(project).lexically_normal().string());
    // The equal sizes and the loop below belong together: every marked file has its status, and no
    // other file has an entry.
    EXPECT_EQ(document["file_status"].size(), marked.size());
    for (const auto& file : marked) EXPECT_EQ(document["file_status"][file], "必须") << file;
    EXPECT_EQ(document["build_target"], "targets/blinky-dev");

    // The second run finds the settings file of the first. Its output is the same, so "marked"
    // lists all files of the build and not just the newly changed ones, and the file stays the
    // same to the byte.
    const ProgramRun again = mark("targets/blinky-dev");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.output, run.output);
    EXPECT_EQ(read(settings), written);
}

TEST_F(MarkTargetTest, AnotherBuildClearsTheMarksItNoLongerHoldsAndKeepsEverythingElse) {
    // Each entry tests one rule: the blinky file is required but not in the new build, the file
    // under elsewhere is optional, and the kernel file is required and stays so. The other keys,
    // even one the program does not know, must survive, and scan_directory keeps its old value
    // although DIR is another folder.
    const std::string before = R"({
  "file_status": {
    "apps/blinky/syscfg.yml": "必须",
    "elsewhere/syscfg.yml": "可选",
    "repos/other-repo/kernel/os/syscfg.yml": "必须"
  },
  "configurations": {
    "apps/blinky/syscfg.yml": {"LOG_LEVEL": {"required": true, "value": "3"}}
  },
  "scan_directory": "/somewhere/else",
  "left_panel_visible": false,
  "column_widths": {"文件": 120},
  "header_form": "firmware",
  "my_own_note": [1, 2]
})";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // program starts.
    std::ofstream(settings) << before;
    const ProgramRun run = mark("--app apps/sensor --bsp hw/bsp/tinyboard");
    ASSERT_EQ(run.status, 0) << read(errors);
    EXPECT_EQ(read(errors), "");
    EXPECT_EQ(Json::parse(run.output)["cleared"].dump(), R"(["apps/blinky/syscfg.yml"])");

    Json expected = Json::parse(before);
    // A cleared file keeps its entry with the status for "not set"; the entry is not removed.
    expected["file_status"]["apps/blinky/syscfg.yml"] = "未设置";
    for (const char* file :
         {"apps/sensor/syscfg.yml", "hw/bsp/tinyboard/syscfg.yml", "repos/other-repo/hw/mcu/chipx/syscfg.yml",
          "repos/other-repo/sys/console/syscfg.yml", "repos/other-repo/sys/console/minimal/syscfg.yml"})
        expected["file_status"][file] = "必须";
    // The build remembers what it was marked by, for the settings its target defines.
    expected["build_target"] = Json{{"app", "apps/sensor"}, {"bsp", "hw/bsp/tinyboard"}};
    EXPECT_EQ(Json::parse(read(settings)).dump(2), expected.dump(2));
}

TEST_F(MarkTargetTest, WrongArgumentsAndBuildsThatCannotBeMadeFail) {
    struct Case {
        std::string arguments;
        int status;
    };
    const std::string dir = quoted(project);
    const std::string file = " --settings " + quoted(settings);
    // Status 2 stands for arguments that do not fit together, such as --app without --bsp or a
    // target beside both. Status 1 stands for well-formed arguments whose build cannot be made, as
    // with an unknown target or a path out of the tree.
    const Case cases[] = {
        {"mark-target " + dir + " targets/blinky-dev", 2},  // no settings file named
        {"mark-target " + dir + file, 2},                   // neither a target nor an app
        {"mark-target " + dir + " --app apps/blinky" + file, 2},
        {"mark-target " + dir + " targets/blinky-dev --app apps/blinky --bsp hw/bsp/devboard" + file, 2},
        {"mark-target " + dir + " targets/none" + file, 1},
        {"mark-target " + dir + " --app apps/blinky --bsp hw/bsp/none" + file, 1},
        {"mark-target " + dir + " ../outside" + file, 1},
    };
    for (const Case& one : cases) EXPECT_EQ(run_syscfg(one.arguments).status, one.status) << one.arguments;
    // Checked before the next step creates the file: none of the failed runs may leave a settings
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(settings));

    // A settings file that cannot be parsed makes the run fail and keeps its content, so a damaged
    // file is not replaced by a new one.
    std::ofstream(settings) << "not json";
    EXPECT_EQ(mark("targets/blinky-dev").status, 1);
    EXPECT_EQ(read(settings), "not json");
}

}  // namespace
}  // namespace velmora
