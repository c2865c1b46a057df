// velmora-syscfg scan and find: the listed files and the found settings as JSON.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::run_syscfg;
using testing::shell_quoted;

// Builds small source trees in temporary folders, runs scan, find and check on them, and compares
// the printed JSON. Where the layout and the order of the keys matter the text is compared as it
// is; elsewhere both sides are parsed first, so only the content counts. By default run_syscfg
// drops standard error, so tests that look at warnings send it to a file or mix it into the
// output. The helpers that write files create the parent folders themselves, while links and empty
// folders need theirs made beforehand.
void write_yml(const std::filesystem::path& path, int settings) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path);
    out << "syscfg.defs:\n";
    // A count of 2 writes S0 with value 0 and S1 with value 1. A count of 0 leaves the head line
    // alone, a file that defines nothing.
    for (int i = 0; i < settings; ++i) out << "  S" << i << ":\n    value: " << i << "\n";
}

TEST(CliScan, PrintsTheListedFilesInOrder) {
    testing::TempDir dir;
    // Written with y before x, so that the sorted output cannot come from the order of creation.
    write_yml(dir / "a/b/y/z/syscfg.yml", 1);
    write_yml(dir / "a/b/x/syscfg.yml", 2);
    write_yml(dir / "a/b/none/syscfg.yml", 0);
    // A board that only sets its MCU's pins is listed with the values it sets.
    std::filesystem::create_directories(dir / "a/b/hw/bsp/dk");
    std::ofstream(dir / "a/b/hw/bsp/dk/syscfg.yml")
        << "syscfg.vals:\n    UART_0_PIN_TX: 6\n    UART_0_PIN_RX: 8\nsyscfg.vals.SPI_0_MASTER:\n    SPI_0_PIN_SCK: 23\n";
    const auto run = run_syscfg("scan " + shell_quoted(dir.path().string()));
    EXPECT_EQ(run.status, 0);
    // The total of 4 counts the file under none too, which has neither definitions nor values and
    // so is not listed. The board's value_count of 3 adds the two plain values and the one under a
    // condition. shown_path leaves out a/b, the folders that all the files share.
    EXPECT_EQ(run.output, R"({
  "total": 4,
  "files": [
    {
      "rel_path": "a/b/hw/bsp/dk/syscfg.yml",
      "shown_path": "hw/bsp/dk/syscfg.yml",
      "config_count": 0,
      "value_count": 3
    },
    {
      "rel_path": "a/b/x/syscfg.yml",
      "shown_path": "x/syscfg.yml",
      "config_count": 2,
      "value_count": 0
    },
    {
      "rel_path": "a/b/y/z/syscfg.yml",
      "shown_path": "y/z/syscfg.yml",
      "config_count": 1,
      "value_count": 0
    }
  ]
}
)");
}

TEST(CliScan, BadArgumentsAndFailures) {
    // Too few or too many operands give status 2; a folder that cannot be scanned gives 1.
    EXPECT_EQ(run_syscfg("scan").status, 2);
    EXPECT_EQ(run_syscfg("scan a b").status, 2);
    EXPECT_EQ(run_syscfg("scan /no/such/dir").status, 1);  // a tree that is not there is no empty tree
}

// A syscfg.yml that is a link out of the tree is named in a warning and
// never read, by every command that reads a tree; a link to a file within it
// is read as that file.
TEST(CliScan, LinksLeadingOutOfTheTreeAreNamedAndNeverRead) {
    // A temporary folder of its own, beside the scanned one and not within it, so a link to it
    // really leaves the tree.
    testing::TempDir outside;
    std::ofstream(outside / "syscfg.yml") << "syscfg.defs:\n  SECRET:\n    value: hunter2\n";
    testing::TempDir dir;
    write_yml(dir / "a/syscfg.yml", 1);
    std::filesystem::create_directories(dir / "b");
    std::filesystem::create_symlink(outside / "syscfg.yml", dir / "b/syscfg.yml");
    std::filesystem::create_directories(dir / "c");
    // A relative link is resolved from the folder that holds it, so from c this leads to
    // a/syscfg.yml, inside the tree.
    std::filesystem::create_symlink("../a/syscfg.yml", dir / "c/syscfg.yml");
    const std::string tree = shell_quoted(dir.path().string());
    const std::string warning =
        "warning: reading file b/syscfg.yml failed: the path leads out of the scan directory; it was passed over\n";
    // This file lies in the scanned tree itself, but is not named syscfg.yml and so does not
    // change the counts.
    const std::string stderr_file = shell_quoted((dir / "stderr.txt").string());

    const auto scan = run_syscfg("scan " + tree, "2>" + stderr_file);
    EXPECT_EQ(scan.status, 0);
    const auto listed = nlohmann::json::parse(scan.output);
    // The total counts a, b and c, but b is not listed because it was not read: 3 in total, 2 in
    // the list.
    EXPECT_EQ(listed["total"], 3);
    ASSERT_EQ(listed["files"].size(), 2u);
    EXPECT_EQ(listed["files"][0]["rel_path"], "a/syscfg.yml");
    EXPECT_EQ(listed["files"][1]["rel_path"], "c/syscfg.yml");
    EXPECT_EQ(testing::read(dir / "stderr.txt"), warning);

    for (const std::string pattern : {"SECRET", "S0"}) {
        const auto find = run_syscfg("find " + tree + " " + pattern, "2>" + stderr_file);
        EXPECT_EQ(find.status, 0);
        // S0 is found twice, in a and again through the link in c. SECRET stands only in the
        // outside file, so no hit may appear, and an empty result still exits with 0.
        EXPECT_EQ(nlohmann::json::parse(find.output).size(), pattern == "S0" ? 2u : 0u) << find.output;
        EXPECT_EQ(testing::read(dir / "stderr.txt"), warning);
    }

    const auto check = run_syscfg("check " + tree);
    EXPECT_EQ(check.status, 0);  // a warning
    EXPECT_EQ(check.output.find("hunter2"), std::string::npos);
    // The whole list is compared, so this also shows that S0, defined in a and seen again in c, is
    // not reported as a problem.
    EXPECT_EQ(nlohmann::json::parse(check.output)["problems"],
              nlohmann::json::parse(R"([{"kind": "unreadable", "severity": "warning", "file": "b/syscfg.yml",
                  "detail": "the path leads out of the scan directory; it was passed over"}])"));
}

// A folder whose path is longer than the system accepts is passed over like
// an unreadable one, and the rest of the tree is read: by scan, check and
// find alike. Long names, or many short ones.
TEST(CliScan, FoldersTooDeepForTheSystemArePassedOver) {
    testing::TempDir dir;
    write_yml(dir / "ok/syscfg.yml", 1);
    std::filesystem::create_directories(dir / "long" / "names");
    std::filesystem::create_directories(dir / "many");
    // Linux takes paths of up to 4096 bytes. With their slashes, 21 names of 250 characters make
    // 5271 and 2500 names of one character make 5000, while each single name stays under the limit
    // of 255.
    testing::make_too_long_path(dir / "long" / "names", 21, 250);
    testing::make_too_long_path(dir / "many", 2500, 1);
    const std::string tree = shell_quoted(dir.path().string());

    // Warnings are mixed into the output here, so it is searched as text and not parsed as JSON.
    const auto scan = run_syscfg("scan " + tree, "2>&1");
    EXPECT_EQ(scan.status, 0) << scan.output;
    EXPECT_NE(scan.output.find("\"total\": 1,"), std::string::npos) << scan.output;
    const auto check = run_syscfg("check " + tree, "2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    const auto find = run_syscfg("find " + tree + " S0", "2>&1");
    EXPECT_EQ(find.status, 0) << find.output;
    EXPECT_NE(find.output.find("ok/syscfg.yml"), std::string::npos) << find.output;
}

// Replaces a file that is already there, which the conflict test relies on when it writes its
// settings file several times.
void write_text(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Two boards define UART_DEV (one also under a condition), an app sets it.
void write_boards(const std::filesystem::path& root) {
    write_text(root / "hw/a/syscfg.yml",
               "syscfg.defs:\n  UART_DEV:\n    description: Console port.\n    value: 0\n"
               "syscfg.defs.BOOT:\n  UART_DEV:\n    value: 1\n");
    write_text(root / "hw/b/syscfg.yml", "syscfg.defs:\n  UART_DEV:\n    value: 2\n");
    // The single quotes belong to YAML and the double quotes within them to the value, so find
    // must print "uart1" with its double quotes. APP_LOG has no value, so its default is printed
    // empty.
    write_text(root / "apps/x/syscfg.yml",
               "syscfg.vals:\n  UART_DEV: 3\nsyscfg.vals.!BOOT:\n  UART_DEV: '\"uart1\"'\n"
               "syscfg.defs.!BOOT:\n  APP_LOG:\n    description: Logs to the uart port.\n");
}

TEST(CliFind, PrintsWhereEachHitIsDefinedAndSet) {
    testing::TempDir dir;
    write_boards(dir.path());
    const auto run = run_syscfg("find " + shell_quoted(dir.path().string()) + " uart");
    EXPECT_EQ(run.status, 0);
    // Every hit for UART_DEV carries this same list, whichever file the hit comes from, because an
    // app sets the name and not one of its definitions.
    const std::string set_by = R"("set_by": [
      {
        "file": "apps/x/syscfg.yml",
        "value": "3"
      },
      {
        "file": "apps/x/syscfg.yml",
        "value": "\"uart1\"",
        "condition": "!BOOT"
      }
    ])";
    // Counts files, not definitions: UART_DEV is defined three times, but hw/a holds two of these,
    // so the number is 2.
    const std::string files = R"("defined_in": 2,
    "defined_in_files": [
      "hw/a/syscfg.yml",
      "hw/b/syscfg.yml"
    ])";
    // Hits by name come before hits by description: APP_LOG is last although apps/x sorts before
    // hw/a. Only the hit by description has an excerpt, and a condition is printed only where
    // there is one.
    EXPECT_EQ(run.output, R"([
  {
    "name": "UART_DEV",
    "file": "hw/a/syscfg.yml",
    "default": "0",
    "description": "Console port.",
    "matched": "name",
    )" + files + R"(,
    )" + set_by + R"(
  },
  {
    "name": "UART_DEV",
    "file": "hw/a/syscfg.yml",
    "default": "1",
    "description": "",
    "matched": "name",
    )" + files + R"(,
    "condition": "BOOT",
    )" + set_by + R"(
  },
  {
    "name": "UART_DEV",
    "file": "hw/b/syscfg.yml",
    "default": "2",
    "description": "",
    "matched": "name",
    )" + files + R"(,
    )" + set_by + R"(
  },
  {
    "name": "APP_LOG",
    "file": "apps/x/syscfg.yml",
    "default": "",
    "description": "Logs to the uart port.",
    "matched": "description",
    "defined_in": 1,
    "defined_in_files": [
      "apps/x/syscfg.yml"
    ],
    "condition": "!BOOT",
    "excerpt": "Logs to the uart port.",
    "set_by": []
  }
]
)");
}

TEST(CliFind, WithSettingsTellsConflictsOfTheRequiredFiles) {
    testing::TempDir dir;
    write_boards(dir.path());
    // Writes a settings file with the given statuses, runs find, and returns one letter for each
    // hit, so the length of the result also tells the number of hits.
    const auto conflicts = [&](const std::string& statuses) {
        write_text(dir / "settings.json", "{\"file_status\": {" + statuses + "}}");
        const auto run = run_syscfg("find " + shell_quoted(dir.path().string()) + " UART_DEV --settings " +
                                    shell_quoted((dir / "settings.json").string()));
        std::string flags;
        // The searched text is 12 characters long, so at + 12 is the first letter of true or
        // false. Moving on by one keeps the next search from finding the same place again.
        for (std::size_t at = 0; (at = run.output.find("\"conflict\": ", at)) != std::string::npos; ++at)
            flags += run.output.substr(at + 12, 1);
        return flags;
    };
    // With both files required, all three definitions are in conflict, the two in hw/a included.
    // Once one file is only optional, or no file has a status, there is none.
    EXPECT_EQ(conflicts(R"("hw/a/syscfg.yml": "必须", "hw/b/syscfg.yml": "必须")"), "ttt");
    EXPECT_EQ(conflicts(R"("hw/a/syscfg.yml": "必须", "hw/b/syscfg.yml": "可选")"), "fff");
    EXPECT_EQ(conflicts(""), "fff");

    const std::string tree = shell_quoted(dir.path().string());
    // Without --settings the key is left out altogether instead of being printed as false.
    EXPECT_EQ(run_syscfg("find " + tree + " UART_DEV").output.find("conflict"), std::string::npos);
    EXPECT_EQ(run_syscfg("find " + tree + " UART_DEV --settings " + shell_quoted((dir / "none.json").string())).status, 1);
    EXPECT_EQ(run_syscfg("find " + tree).status, 2);
}

TEST(CliFind, PrintsTheFindersHitsAsJson) {
    testing::TempDir dir;
    write_text(dir / "a/syscfg.yml", "syscfg.defs:\n    LOG_LEVEL:\n        description: 'How much.'\n        value: 1\n");
    write_text(dir / "b/syscfg.yml", "syscfg.defs:\n    LOG_LEVEL:\n        value: 2\n    OTHER:\n        description: 'no log'\n        value: 0\n");
    // The search ignores case. OTHER is no hit, since its description holds "no log" but not
    // "log_level".
    const auto run = testing::run_syscfg("find " + testing::shell_quoted(dir.path().string()) + " log_level");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(nlohmann::json::parse(run.output),
              nlohmann::json::parse(R"([
        {"name": "LOG_LEVEL", "file": "a/syscfg.yml", "default": "1", "description": "How much.", "matched": "name", "defined_in": 2,
         "defined_in_files": ["a/syscfg.yml", "b/syscfg.yml"], "set_by": []},
        {"name": "LOG_LEVEL", "file": "b/syscfg.yml", "default": "2", "description": "", "matched": "name", "defined_in": 2,
         "defined_in_files": ["a/syscfg.yml", "b/syscfg.yml"], "set_by": []}])"));
    // The single quotes keep the two words one argument for the shell; the phrase matches "no log"
    // in spite of its case.
    const auto by_description = testing::run_syscfg("find " + testing::shell_quoted(dir.path().string()) + " 'NO LOG'");
    EXPECT_EQ(nlohmann::json::parse(by_description.output)[0]["matched"], "description");
    EXPECT_EQ(testing::run_syscfg("find " + testing::shell_quoted(dir.path().string())).status, 2);
}

}  // namespace
}  // namespace velmora
