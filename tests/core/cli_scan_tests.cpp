// velmora-syscfg scan: the listed files as JSON.
#include <gtest/gtest.h>

#include <fstream>

#include "cli_runner.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::run_syscfg;
using testing::shell_quoted;

void write_yml(const std::filesystem::path& path, int settings) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path);
    out << "syscfg.defs:\n";
    for (int i = 0; i < settings; ++i) out << "  S" << i << ":\n    value: " << i << "\n";
}

TEST(CliScan, PrintsTheListedFilesInOrder) {
    testing::TempDir dir;
    write_yml(dir / "a/b/y/z/syscfg.yml", 1);
    write_yml(dir / "a/b/x/syscfg.yml", 2);
    write_yml(dir / "a/b/none/syscfg.yml", 0);
    const auto run = run_syscfg("scan " + shell_quoted(dir.path().string()));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, R"({
  "total": 3,
  "files": [
    {
      "rel_path": "a/b/x/syscfg.yml",
      "shown_path": "x/syscfg.yml",
      "config_count": 2
    },
    {
      "rel_path": "a/b/y/z/syscfg.yml",
      "shown_path": "y/z/syscfg.yml",
      "config_count": 1
    }
  ]
}
)");
}

TEST(CliScan, BadArgumentsAndFailures) {
    EXPECT_EQ(run_syscfg("scan").status, 2);
    EXPECT_EQ(run_syscfg("scan a b").status, 2);
    EXPECT_EQ(run_syscfg("scan /no/such/dir").status, 1);  // a tree that is not there is no empty tree

    // A chain of directories longer than the system accepts fails the search.
    testing::TempDir dir;
    testing::make_too_long_path(dir.path());
    const auto run = run_syscfg("scan " + shell_quoted(dir.path().string()), "2>&1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("scan failed: "), std::string::npos) << run.output;
}

}  // namespace
}  // namespace velmora
