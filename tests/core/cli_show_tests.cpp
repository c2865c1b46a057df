// velmora-syscfg show: the JSON it prints and its exit statuses.
#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <string>

#include "cli_runner.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::ProgramRun;
using testing::run_syscfg;

// Writes one YAML file into a temporary folder and gives back its path in single quotes, ready to
// be put into a command line for run_syscfg. The tests then run show on it and compare the printed
// JSON, the exit status or the messages. The JSON goes to standard output even when the file
// cannot be parsed, so the status is what tells a failure from the other outcomes.
std::string write_file(const testing::TempDir& dir, const std::string& name, const std::string& content) {
    std::ofstream(dir / name, std::ios::binary) << content;
    return "'" + (dir / name).string() + "'";
}

TEST(CliShow, PrintsTheSettingsOfAFileAsJson) {
    testing::TempDir dir;
    // Each entry tries one reading rule: a folded text, a hex number, an entry that is no mapping,
    // names outside ASCII, a name that YAML reads as a boolean, a mapping without a value, and a
    // list.
    const auto file = write_file(dir, "syscfg.yml",
                                 "syscfg.defs:\n"
                                 "  POOL_SIZE:\n"
                                 "    description: >\n"
                                 "      Buffers in the pool,\n"
                                 "      counted in blocks.\n"
                                 "    value: 0x10\n"
                                 "  NOT_A_DEFINITION: 5\n"
                                 "  名称:\n"
                                 "    description: 标签 \"x\"\n"
                                 "    value: 1.0e+5\n"
                                 "  ON:\n"
                                 "    value:\n"
                                 "  EMPTY: {}\n"
                                 "  LIST: {value: [1, a]}\n");
    const ProgramRun run = run_syscfg("show " + file);
    EXPECT_EQ(run.status, 0);
    // The count of 6 includes NOT_A_DEFINITION, which is not listed, so settings holds 5. Defaults
    // are printed as read and not as written: 0x10 becomes 16, 1.0e+5 becomes 100000.0 and an
    // empty value None. The name ON is read as true and printed as True. The line breaks of the
    // folded description become spaces, the last one included.
    EXPECT_EQ(run.output, R"({
  "outcome": "definitions",
  "count": 6,
  "settings": [
    {
      "name": "POOL_SIZE",
      "description": "Buffers in the pool, counted in blocks. ",
      "default": "16",
      "kind": "int"
    },
    {
      "name": "名称",
      "description": "标签 \"x\"",
      "default": "100000.0",
      "kind": "float"
    },
    {
      "name": "True",
      "description": "",
      "default": "None",
      "kind": "other"
    },
    {
      "name": "EMPTY",
      "description": "",
      "default": "",
      "kind": "str"
    },
    {
      "name": "LIST",
      "description": "",
      "default": "[1, 'a']",
      "kind": "other"
    }
  ]
}
)");
}

TEST(CliShow, EveryOutcomeButFailureExitsZero) {
    testing::TempDir dir;
    const ProgramRun none = run_syscfg("show " + write_file(dir, "none.yml", "# nothing\n"));
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.output, "{\n  \"outcome\": \"no_definitions\",\n  \"count\": 0,\n  \"settings\": []\n}\n");

    // A list where a mapping is expected is valid YAML, so this is an outcome of its own and not a
    // failure.
    const ProgramRun malformed = run_syscfg("show " + write_file(dir, "malformed.yml", "syscfg.defs: [A, B]\n"));
    EXPECT_EQ(malformed.status, 0);
    EXPECT_EQ(malformed.output, "{\n  \"outcome\": \"malformed\",\n  \"count\": 0,\n  \"settings\": []\n}\n");

    const ProgramRun failure = run_syscfg("show " + write_file(dir, "broken.yml", "syscfg.defs:\n  A: b: c\n"));
    EXPECT_EQ(failure.status, 1);
    EXPECT_EQ(failure.output,
              "{\n  \"outcome\": \"failure\",\n  \"count\": 0,\n  \"settings\": [],\n"
              "  \"error\": \"line 2, column 7: mapping values are not allowed in this context\"\n}\n");
}

TEST(CliShow, WrapShowsDescriptionsAsTheTableDoes) {
    testing::TempDir dir;
    const std::string ideographs = "中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文"
                                   "中文中文中文中文中文中文中文中文中文中文x";
    const auto file = write_file(dir, "syscfg.yml", "syscfg.defs:\n  A:\n    description: " + ideographs + "\n");
    const ProgramRun run = run_syscfg("show --wrap " + file);
    EXPECT_EQ(run.status, 0);
    // 61 characters: 59 ideographs on the first line, the rest on the second.
    EXPECT_NE(run.output.find("\"description\": \"" + ideographs.substr(0, 59 * 3) + "\\n" + ideographs.substr(59 * 3) +
                              "\""),
              std::string::npos)
        << run.output;
}

TEST(CliShow, BadArgumentsPrintTheProblemAndTheUsageLine) {
    const std::string usage = "usage: velmora-syscfg show [--wrap] FILE\n";
    // A wrong number of files prints the usage line alone; a wrong option prints its message
    // first.
    const std::pair<const char*, std::string> cases[] = {
        {"show", usage},
        {"show a.yml b.yml", usage},
        {"show --bogus a.yml", "velmora-syscfg: unknown option '--bogus'\n" + usage},
        {"show --wrap --wrap a.yml", "velmora-syscfg: option '--wrap' is given twice\n" + usage},
    };
    for (const auto& [arguments, expected] : cases) {
        const ProgramRun run = run_syscfg(arguments, "2>&1 >/dev/null");
        EXPECT_EQ(run.status, 2) << arguments;
        // All of standard error is compared, so an extra line such as a suggestion for --bogus
        // would fail.
        EXPECT_EQ(run.output, expected) << arguments;
    }
}

}  // namespace
}  // namespace velmora
