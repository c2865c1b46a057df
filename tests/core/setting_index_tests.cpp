#include <gtest/gtest.h>

#include <fstream>

#include "definitions/config_definitions.h"
#include "scan/file_scan.h"
#include "scan/setting_index.h"
#include "temp_dir.h"

namespace velmora {
namespace {

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> described(const std::vector<SettingHit>& hits) {
    std::vector<std::string> lines;
    for (const auto& hit : hits)
        lines.push_back(hit.name + "@" + hit.rel_path + "=" + hit.default_text + (hit.matched_description ? " (d)" : "") +
                        (hit.defined_in > 1 ? " x" + std::to_string(hit.defined_in) : ""));
    return lines;
}

TEST(SettingIndex, FindsExactNamesFirstThenPartsThenDescriptions) {
    SettingIndex index;
    index.add("a/syscfg.yml", {{"LOG_LEVEL", "Level of the log.", "1"}, {"UART_BAUD", "Speed of the log port.", "115200"}});
    index.add("b/syscfg.yml", {{"log", "A log.", "0"}, {"LOG_LEVEL", "Again.", "2"}});
    index.finish();
    EXPECT_EQ(described(index.find("log")),
              (std::vector<std::string>{"log@b/syscfg.yml=0", "LOG_LEVEL@a/syscfg.yml=1 x2", "LOG_LEVEL@b/syscfg.yml=2 x2",
                                        "UART_BAUD@a/syscfg.yml=115200 (d)"}));
    EXPECT_EQ(described(index.find("log", 2)), (std::vector<std::string>{"log@b/syscfg.yml=0", "LOG_LEVEL@a/syscfg.yml=1 x2"}));
    EXPECT_TRUE(index.find("").empty());
    EXPECT_TRUE(index.find("nothing").empty());
    EXPECT_EQ(index.files_defining("LOG_LEVEL"), 2u);
    EXPECT_EQ(index.files_defining("UNKNOWN"), 0u);
}

TEST(SettingIndex, TheScanBuildsItFromTheReadsItDoes) {
    testing::TempDir dir;
    write_file(dir / "x/syscfg.yml",
               "syscfg.defs:\n    A:\n        description: 'First\n            line.'\n        value: 0x10\n    B: 5\n");
    write_file(dir / "y/syscfg.yml", "syscfg.defs:\n    C:\n        value: yes\n");
    write_file(dir / "z/syscfg.yml", "syscfg.vals:\n    A: 1\n");
    const auto result = scan_syscfg_files(dir.path(), Json::object(), summarize_syscfg_file);
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result->files.size(), 2u);
    EXPECT_EQ(result->files[0].config_count, 2u);  // the count lists every entry, the index only definitions
    EXPECT_EQ(result->index.size(), 2u);
    EXPECT_EQ(described(result->index.find("a")), (std::vector<std::string>{"A@x/syscfg.yml=16"}));
    EXPECT_EQ(result->index.find("A")[0].description, "First line.");
    EXPECT_EQ(described(result->index.find("C")), (std::vector<std::string>{"C@y/syscfg.yml=True"}));
}

}  // namespace
}  // namespace velmora
