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
}

// A folder whose path is longer than the system accepts is passed over like
// an unreadable one, and the rest of the tree is read: by scan, check and
// find alike. Long names, or many short ones.
TEST(CliScan, FoldersTooDeepForTheSystemArePassedOver) {
    testing::TempDir dir;
    write_yml(dir / "ok/syscfg.yml", 1);
    std::filesystem::create_directories(dir / "long" / "names");
    std::filesystem::create_directories(dir / "many");
    testing::make_too_long_path(dir / "long" / "names", 21, 250);
    testing::make_too_long_path(dir / "many", 2500, 1);
    const std::string tree = shell_quoted(dir.path().string());

    const auto scan = run_syscfg("scan " + tree, "2>&1");
    EXPECT_EQ(scan.status, 0) << scan.output;
    EXPECT_NE(scan.output.find("\"total\": 1,"), std::string::npos) << scan.output;
    const auto check = run_syscfg("check " + tree, "2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    const auto find = run_syscfg("find " + tree + " S0", "2>&1");
    EXPECT_EQ(find.status, 0) << find.output;
    EXPECT_NE(find.output.find("ok/syscfg.yml"), std::string::npos) << find.output;
}

}  // namespace
}  // namespace velmora
