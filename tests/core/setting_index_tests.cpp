/*
 * Tests the index that finds settings by name or description and tells which files define or set a
 * name. Most tests fill an index by hand with add, close it with finish and only then query it;
 * the last one lets the scan build the index from YAML files. The two `described` helpers turn
 * answers into one line per entry, so that a comparison covers the order of an answer as well as
 * its contents.
 */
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

// Optional parts appear only when they apply. "BOARD_UART@hw/a/syscfg.yml=2 (d) if BOOT x2" is a
// default of 2 from the block for BOOT, matched by its description, with the name defined in two
// files.
std::vector<std::string> described(const std::vector<SettingHit>& hits) {
    std::vector<std::string> lines;
    for (const auto& hit : hits)
        lines.push_back(hit.name + "@" + hit.rel_path + "=" + hit.default_text +
                        (hit.matched_description ? " (d)" : "") +
                        (hit.condition.empty() ? "" : " if " + hit.condition) +
                        (hit.defined_in > 1 ? " x" + std::to_string(hit.defined_in) : ""));
    return lines;
}

std::vector<std::string> described(const std::vector<SettingSetter>& setters) {
    std::vector<std::string> lines;
    for (const auto& setter : setters)
        lines.push_back(setter.rel_path + "=" + setter.value +
                        (setter.condition.empty() ? "" : " if " + setter.condition));
    return lines;
}

// A file that defines `settings` in "syscfg.defs", and in conditional blocks
// and value blocks what `other` says.
FileSettings file_of(const std::vector<SettingSummary>& settings, OtherBlocks other = {}) {
    // The count covers the unconditional settings alone; definitions and values in `other` are
    // carried along without adding to it.
    FileSettings read{settings.size(), {}, std::move(other)};
    for (const auto& setting : settings) read.settings.add(setting.name, setting.description, setting.default_text);
    return read;
}

// A tree of four packages: two boards that both define BOARD_UART (one of
// them also under a condition), a log package, and an app that only sets
// values.
SettingIndex four_packages() {
    SettingIndex index;
    OtherBlocks board_a;
    board_a.add_setting("BOOT", "BOARD_UART", "Board's console port.", "2");
    board_a.add_value("", "LOG_LEVEL", "3");
    index.add(
        "hw/a/syscfg.yml",
        file_of({{"BOARD_UART", "Console port of the board.", "0"}, {"UART_LOG", "Logs on the port.", "1"}}, board_a));
    OtherBlocks board_b;
    board_b.add_setting("BLE", "BLE_LOG", "Log of the radio.", "0");
    index.add("hw/b/syscfg.yml", file_of({{"BOARD_UART", "Console port.", "1"}}, board_b));
    index.add("sys/log/syscfg.yml", file_of({{"LOG", "Whether to log.", "1"},
                                             {"LOG_LEVEL", "How much is logged.", "0"},
                                             {"MAX_LINE", "Longest line of the log output.", "80"}}));
    OtherBlocks app;
    app.add_value("", "LOG_LEVEL", "1");
    // The same file sets LOG_LEVEL twice, once under a condition and with an expression, which the
    // index must return as written instead of evaluating it.
    app.add_value("!BOOT", "LOG_LEVEL", "MYNEWT_VAL(OTHER)");
    app.add_value("", "BOARD_UART", "3");
    index.add("apps/x/syscfg.yml", file_of({}, app));
    index.finish();
    return index;
}

TEST(SettingIndex, PastItsTextBudgetKeepsNamesOnly) {
    EXPECT_TRUE(four_packages().kept_every_text());

    // The three descriptions have 26, 30 and 18 characters, so the first file's fits within 60 but
    // the three together, 74, do not. What is dropped is more than descriptions: defaults and set
    // values go too, while names, paths and conditions stay.
    SettingIndex index(60);
    index.add("a/syscfg.yml", file_of({{"UART", "Console port of the board.", "0"}}));
    OtherBlocks values;
    values.add_setting("BOOT", "LOG_BOOT", "Log while booting.", "0");
    values.add_value("", "UART", "3");
    index.add("b/syscfg.yml", file_of({{"LOG", "Whether to log to the console.", "1"}}, values));
    index.finish();
    EXPECT_FALSE(index.kept_every_text());
    // The second file's texts are gone; its names are found and counted.
    EXPECT_EQ(described(index.find("console")), std::vector<std::string>{"UART@a/syscfg.yml=0 (d)"});
    EXPECT_EQ(described(index.find("log")),
              (std::vector<std::string>{"LOG@b/syscfg.yml=", "LOG_BOOT@b/syscfg.yml= if BOOT"}));
    EXPECT_EQ(described(index.setters("UART")), std::vector<std::string>{"b/syscfg.yml="});
    // The three definitions are counted, UART, LOG and LOG_BOOT; the value set for UART is not.
    EXPECT_EQ(index.size(), 3u);
}

TEST(SettingIndex, RanksExactNamesThenBeginningsThenPartsThenDescriptions) {
    const SettingIndex index = four_packages();
    struct Case {
        const char* pattern;
        std::size_t limit;
        std::vector<std::string> hits;
    };
    // Letter case is ignored, and a setting is listed once, at its best rank: LOG_LEVEL also has
    // "log" in its description but stands among the beginnings. The limit applies after ranking,
    // so "log" with a limit of 2 gives LOG and LOG_LEVEL, although UART_LOG comes from a file
    // added earlier.
    const Case cases[] = {
        {"log",
         1000,
         {"LOG@sys/log/syscfg.yml=1", "LOG_LEVEL@sys/log/syscfg.yml=0", "UART_LOG@hw/a/syscfg.yml=1",
          "BLE_LOG@hw/b/syscfg.yml=0 if BLE", "MAX_LINE@sys/log/syscfg.yml=80 (d)"}},
        // a later exact name still comes first; within a group files in turn,
        // each with "syscfg.defs" before its conditional blocks
        {"LOG_LEVEL", 1000, {"LOG_LEVEL@sys/log/syscfg.yml=0"}},
        {"uart",
         1000,
         {"UART_LOG@hw/a/syscfg.yml=1", "BOARD_UART@hw/a/syscfg.yml=0 x2", "BOARD_UART@hw/a/syscfg.yml=2 if BOOT x2",
          "BOARD_UART@hw/b/syscfg.yml=1 x2"}},
        {"log", 2, {"LOG@sys/log/syscfg.yml=1", "LOG_LEVEL@sys/log/syscfg.yml=0"}},
        {"PORT",
         1000,
         {"BOARD_UART@hw/a/syscfg.yml=0 (d) x2", "UART_LOG@hw/a/syscfg.yml=1 (d)",
          "BOARD_UART@hw/a/syscfg.yml=2 (d) if BOOT x2", "BOARD_UART@hw/b/syscfg.yml=1 (d) x2"}},
        {"", 1000, {}},
        {"nothing", 1000, {}},
    };
    for (const auto& row : cases) EXPECT_EQ(described(index.find(row.pattern, row.limit)), row.hits) << row.pattern;

    // A search a newer one replaced is stopped and answers nothing.
    std::stop_source replaced;
    // Stopped before the search starts, so the outcome does not depend on timing; the same search
    // without the token gives five hits.
    replaced.request_stop();
    EXPECT_TRUE(index.find("log", 1000, replaced.get_token()).empty());
}

TEST(SettingIndex, TellsWhichFilesDefineAndWhichSetAName) {
    const SettingIndex index = four_packages();
    // hw/a defines BOARD_UART twice, in two blocks: it counts once.
    EXPECT_EQ(index.files_defining("BOARD_UART"), 2u);
    EXPECT_EQ(index.defined_in_files("BOARD_UART"), (std::vector<std::string>{"hw/a/syscfg.yml", "hw/b/syscfg.yml"}));
    // Hit 2 is the definition in hw/b, after the two in hw/a, and it too carries the full list of
    // defining files.
    EXPECT_EQ(index.find("BOARD_UART")[2].defined_in_files, index.defined_in_files("BOARD_UART"));
    EXPECT_EQ(index.files_defining("UNKNOWN"), 0u);
    EXPECT_EQ(index.defined_in_files("LOG_LEVEL"), std::vector<std::string>{"sys/log/syscfg.yml"});

    // Setters come in the order the files were added, not sorted by path, so hw/a stands before
    // apps/x.
    EXPECT_EQ(described(index.setters("LOG_LEVEL")),
              (std::vector<std::string>{"hw/a/syscfg.yml=3", "apps/x/syscfg.yml=1",
                                        "apps/x/syscfg.yml=MYNEWT_VAL(OTHER) if !BOOT"}));
    EXPECT_EQ(described(index.setters("BOARD_UART")), std::vector<std::string>{"apps/x/syscfg.yml=3"});
    EXPECT_TRUE(index.setters("LOG").empty());
    EXPECT_TRUE(index.setters("log_level").empty());  // names are exact
}

TEST(SettingIndex, ADescriptionHitShowsTheTextAroundTheMatch) {
    struct Case {
        std::string description;
        std::string pattern;
        std::string excerpt;
    };
    const std::string long_text =
        "When enabled, the controller keeps the radio on between connection events so that a peer that answers "
        "late is still heard; this costs power on every event.";
    // Sixty characters of three bytes each in UTF-8, hence the `40 * 3` bytes for 40 characters in
    // the row that uses it.
    std::string chinese;
    for (int i = 0; i < 30; ++i) chinese += "说明";
    // Up to 40 characters are kept on either side of the match, then cut back to a space if there
    // is one. Around "answers" the limits fall inside "between" and "on", so both words go and 38
    // characters remain on each side. An ellipsis marks a side only where text was left out.
    const Case cases[] = {
        {"Speed of the log port.", "LOG", "Speed of the log port."},
        {long_text, "answers", "…connection events so that a peer that answers late is still heard; this costs power…"},
        {long_text, "when", "When enabled, the controller keeps the…"},
        {long_text, "EVENT.", "…still heard; this costs power on every event."},
        // counted in characters, and without spaces cut anywhere but inside one
        {std::string(60, 'x') + "端口速度" + std::string(50, 'y') + chinese, std::string(50, 'y'),
         "…" + std::string(36, 'x') + "端口速度" + std::string(50, 'y') + chinese.substr(0, 40 * 3) + "…"},
        {"no match here", "absent", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(description_excerpt(row.description, row.pattern), row.excerpt) << row.description;
    SettingIndex index;
    index.add("a/syscfg.yml", std::vector<SettingSummary>{{"UART_BAUD", long_text, "1"}});
    index.finish();
    EXPECT_EQ(index.find("peer")[0].excerpt, description_excerpt(long_text, "peer"));
    EXPECT_EQ(index.find("UART")[0].excerpt, "");  // a name hit shows no excerpt
}

TEST(SettingIndex, TheScanBuildsItFromTheReadsItDoes) {
    testing::TempDir dir;
    // The values are chosen to show what YAML reading does to them: 0x10 becomes 16, yes becomes
    // True, and the line break inside the quoted description becomes a space.
    write_file(dir / "x/syscfg.yml",
               "syscfg.defs:\n    A:\n        description: 'First\n            line.'\n        value: 0x10\n    B: 5\n"
               "syscfg.defs.BLE:\n    A:\n        value: 2\n");
    write_file(dir / "y/syscfg.yml", "syscfg.defs:\n    C:\n        value: yes\n");
    // Defining nothing unconditionally, these are listed for what they set
    // or define under a condition, and found.
    write_file(dir / "z/syscfg.yml", "syscfg.defs:\nsyscfg.vals:\n    A: 1\nsyscfg.vals.!BLE:\n    C: 0\n");
    write_file(dir / "w/syscfg.yml", "syscfg.defs.!BOOT_LOADER:\n    D:\n        description: Only in apps.\n");
    const auto result = scan_syscfg_files(dir.path(), Json::object(), {.find_index = true});
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result->files.size(), 4u);
    // The count lists every entry of "syscfg.defs", the index only definitions.
    EXPECT_EQ(result->files[1].config_count, 2u);
    EXPECT_EQ(result->files[3].value_count, 2u);
    // These are A twice from x, C from y and D from w; z only sets values and adds none.
    EXPECT_EQ(result->index.size(), 4u);
    EXPECT_EQ(described(result->index.find("a")),
              (std::vector<std::string>{"A@x/syscfg.yml=16", "A@x/syscfg.yml=2 if BLE",
                                        "D@w/syscfg.yml= (d) if !BOOT_LOADER"}));
    EXPECT_EQ(result->index.find("A")[0].description, "First line.");
    EXPECT_EQ(described(result->index.find("C")), (std::vector<std::string>{"C@y/syscfg.yml=True"}));
    EXPECT_EQ(described(result->index.find("D")), (std::vector<std::string>{"D@w/syscfg.yml= if !BOOT_LOADER"}));
    EXPECT_EQ(described(result->index.setters("A")), std::vector<std::string>{"z/syscfg.yml=1"});
    EXPECT_EQ(described(result->index.setters("C")), std::vector<std::string>{"z/syscfg.yml=0 if !BLE"});
}

}  // namespace
}  // namespace velmora
