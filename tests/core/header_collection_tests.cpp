// Collecting the settings of a generated header from the file statuses and
// override records of the application state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "header/header_collection.h"
#include "temp_dir.h"

namespace velmora {
namespace {

class HeaderCollectionTest : public ::testing::Test {
protected:
    void write(const std::string& rel_path, const std::string& text) {
        const auto path = dir / rel_path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    HeaderCollection collect() const { return collect_header_entries(file_status, configurations, dir.path()); }

    testing::TempDir dir;
    Json file_status = Json::object();
    Json configurations = Json::object();
};

const Json marked = {{"required", true}};

Json marked_with(const std::string& value) { return {{"required", true}, {"value", value}}; }

TEST_F(HeaderCollectionTest, TakesMarkedSettingsOfRequiredFilesWithTheDefaultsKind) {
    write("app/syscfg.yml",
          "syscfg.defs:\n"
          "  COUNT: {value: 0x10}\n"  // default used: its value text
          "  LIMIT: {value: 8}\n"     // override on a number stays numeric, unchecked
          "  LABEL: {value: node}\n"  // override 5 on a text stays a text
          "  PAD: {value: x}\n"       // spaces are a non-empty override
          "  FLAG: {value: yes}\n"
          "  NOVALUE: {description: d}\n"
          "  TYPED_ONLY: {value: 1}\n"  // typed but not marked
          "  UNMARKED: {value: 1}\n"
          "  PLAIN: 5\n");  // no definition, even when marked
    write("opt/syscfg.yml", "syscfg.defs:\n  OPTIONAL_ONE: {value: 1}\n");
    write("unset/syscfg.yml", "syscfg.defs:\n  UNSET_ONE: {value: 1}\n");
    file_status = {{"opt/syscfg.yml", "可选"}, {"app/syscfg.yml", "必须"}, {"unset/syscfg.yml", "未设置"}};
    configurations["app/syscfg.yml"] = {
        {"COUNT", marked},
        {"LIMIT", marked_with("abc")},
        {"LABEL", marked_with("5")},
        {"PAD", marked_with("  ")},
        {"FLAG", marked_with("")},
        {"NOVALUE", marked},
        {"TYPED_ONLY", {{"value", "9"}}},
        {"UNMARKED", {{"required", false}, {"value", "9"}}},
        {"PLAIN", marked},
    };
    configurations["opt/syscfg.yml"] = {{"OPTIONAL_ONE", marked}};
    configurations["unset/syscfg.yml"] = {{"UNSET_ONE", marked}};

    const auto collection = collect();
    EXPECT_EQ(collection.outcome, CollectionOutcome::collected);
    EXPECT_TRUE(collection.warnings.empty());
    const HeaderEntries expected = {
        {"COUNT", {"16", ValueKind::integer}}, {"LIMIT", {"abc", ValueKind::integer}},  {"LABEL", {"5", ValueKind::text}},
        {"PAD", {"  ", ValueKind::text}},   {"FLAG", {"True", ValueKind::boolean}}, {"NOVALUE", {"", ValueKind::text}},
    };
    EXPECT_EQ(collection.entries, expected);
}

TEST_F(HeaderCollectionTest, ALaterFileInTheStatusOrderReplacesTheSettingWhole) {
    write("z/syscfg.yml", "syscfg.defs:\n  SHARED: {value: 1}\n  ONLY_Z: {value: 2}\n");
    write("a/syscfg.yml", "syscfg.defs:\n  SHARED: {value: text}\n");
    file_status = {{"z/syscfg.yml", "必须"}, {"a/syscfg.yml", "必须"}};
    configurations = {{"z/syscfg.yml", {{"SHARED", marked_with("9")}, {"ONLY_Z", marked}}},
                      {"a/syscfg.yml", {{"SHARED", marked}}}};
    const HeaderEntries expected = {{"ONLY_Z", {"2", ValueKind::integer}}, {"SHARED", {"text", ValueKind::text}}};
    EXPECT_EQ(collect().entries, expected);
}

TEST_F(HeaderCollectionTest, OutcomesWhenNothingIsRequiredOrNothingIsFound) {
    EXPECT_EQ(collect().outcome, CollectionOutcome::no_required_file);
    file_status = {{"a/syscfg.yml", "可选"}, {"b/syscfg.yml", 1}};
    EXPECT_EQ(collect().outcome, CollectionOutcome::no_required_file);

    // A required file recorded under another scan directory is missing here,
    // and a marked setting its file no longer defines is not written.
    write("b/syscfg.yml", "syscfg.defs:\n  KEPT: {value: 1}\n");
    write("c/syscfg.yml", "syscfg.defs: {}\n");
    write("d/syscfg.yml", "other: 1\n");
    file_status = {
        {"gone/syscfg.yml", "必须"}, {"b/syscfg.yml", "必须"}, {"c/syscfg.yml", "必须"}, {"d/syscfg.yml", "必须"}};
    configurations = {{"gone/syscfg.yml", {{"OLD", marked}}}, {"b/syscfg.yml", {{"REMOVED", marked}}}};
    const auto collection = collect();
    EXPECT_EQ(collection.outcome, CollectionOutcome::nothing_collected);
    EXPECT_TRUE(collection.entries.empty());
    EXPECT_TRUE(collection.warnings.empty());
}

TEST_F(HeaderCollectionTest, FilesThatFailGiveTheirWarningInOrderAndTheRestIsCollected) {
    write("first/syscfg.yml", "syscfg.defs:\n  A: {value: 1}\n  B: {value: 2}\n");
    write("malformed/syscfg.yml", "syscfg.defs: [X]\n");
    // An app with "syscfg.defs:" empty only sets values: nothing to warn of.
    write("app/syscfg.yml", "syscfg.defs:\nsyscfg.vals:\n  A: 5\n");
    write("broken/syscfg.yml", "syscfg.defs: [unclosed\n");
    write("records/syscfg.yml", "syscfg.defs:\n  C: {value: 3}\n  D: {value: 4}\n  E: {value: 5}\n");
    write("overrides/syscfg.yml", "syscfg.defs:\n  F: {value: 6}\n");
    write("last/syscfg.yml", "syscfg.defs:\n  G: {value: 7}\n");
    file_status = {{"first/syscfg.yml", "必须"},  {"malformed/syscfg.yml", "必须"}, {"app/syscfg.yml", "必须"},
                   {"broken/syscfg.yml", "必须"}, {"records/syscfg.yml", "必须"},   {"overrides/syscfg.yml", "必须"},
                   {"last/syscfg.yml", "必须"}};
    configurations = {
        {"first/syscfg.yml", {{"A", marked}, {"B", marked}}},
        {"malformed/syscfg.yml", {{"X", marked}}},
        // A hand-edited record that is no object stops its file there: what
        // came before it stays, what comes after is not taken.
        {"records/syscfg.yml", {{"C", marked}, {"D", "yes"}, {"E", marked}}},
        {"overrides/syscfg.yml", Json::array({1, 2})},
        {"last/syscfg.yml", {{"G", marked}}},
    };

    const auto collection = collect();
    EXPECT_EQ(collection.outcome, CollectionOutcome::collected);
    const HeaderEntries expected = {{"A", {"1", ValueKind::integer}}, {"B", {"2", ValueKind::integer}}, {"C", {"3", ValueKind::integer}}, {"G", {"7", ValueKind::integer}}};
    EXPECT_EQ(collection.entries, expected);

    ASSERT_EQ(collection.warnings.size(), 4u);
    const char* const failed_files[] = {"malformed/syscfg.yml", "broken/syscfg.yml", "records/syscfg.yml",
                                        "overrides/syscfg.yml"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(collection.warnings[i].rel_path, failed_files[i]);
        EXPECT_FALSE(collection.warnings[i].error.empty());
    }
    EXPECT_NE(collection.warnings[2].error.find("'D'"), std::string::npos) << collection.warnings[2].error;
}

TEST_F(HeaderCollectionTest, WarningsAloneStillMeanNothingCollected) {
    write("broken/syscfg.yml", "syscfg.defs: [1]\n");
    // An empty "syscfg.defs:" is a package that only sets values: no fault.
    write("board/syscfg.yml", "syscfg.defs:\nsyscfg.vals:\n    A: 1\n");
    file_status = {{"broken/syscfg.yml", "必须"}, {"board/syscfg.yml", "必须"}};
    const auto collection = collect();
    EXPECT_EQ(collection.outcome, CollectionOutcome::nothing_collected);
    ASSERT_EQ(collection.warnings.size(), 1u);
    EXPECT_EQ(collection.warnings[0].rel_path, "broken/syscfg.yml");
}

// A committed settings file is outside input to CI: its keys must not make
// generation read files elsewhere on the machine.
TEST_F(HeaderCollectionTest, PathsLeavingTheScanDirectoryArePassedOverWithAWarning) {
    testing::TempDir elsewhere;
    std::ofstream(elsewhere / "syscfg.yml") << "syscfg.defs:\n  SECRET: {value: 1}\n";
    write("app/syscfg.yml", "syscfg.defs:\n  A: {value: 1}\n");
    const std::string absolute = (elsewhere / "syscfg.yml").string();
    const std::string upward = "../" + elsewhere.path().filename().string() + "/syscfg.yml";
    file_status = {{absolute, "必须"}, {upward, "必须"}, {"app/syscfg.yml", "必须"}, {"app/../app/syscfg.yml", "必须"}};
    for (const auto& [path, status] : file_status.items()) configurations[path] = {{"SECRET", marked}, {"A", marked}};

    const auto collection = collect();
    EXPECT_EQ(collection.entries, (HeaderEntries{{"A", {"1", ValueKind::integer}}}));
    ASSERT_EQ(collection.warnings.size(), 3u);
    const std::string passed_over[] = {absolute, upward, "app/../app/syscfg.yml"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(collection.warnings[i].rel_path, passed_over[i]);
        EXPECT_EQ(collection.warnings[i].error, leaves_scan_directory);
    }
}

// Links in the tree are followed only as far as the scan directory reaches:
// one to a folder elsewhere, or to /etc, is passed over like a ".." path.
TEST_F(HeaderCollectionTest, LinksLeadingOutOfTheScanDirectoryArePassedOver) {
    testing::TempDir elsewhere;
    std::ofstream(elsewhere / "syscfg.yml") << "syscfg.defs:\n  SECRET: {value: 1}\n";
    write("app/syscfg.yml", "syscfg.defs:\n  A: {value: 1}\n");
    std::filesystem::create_directory_symlink("../" + elsewhere.path().filename().string(), dir / "evil");
    std::filesystem::create_directory_symlink(elsewhere.path(), dir / "absolute");
    std::filesystem::create_directory_symlink("/etc", dir / "etc");
    std::filesystem::create_symlink("../" + elsewhere.path().filename().string() + "/syscfg.yml", dir / "file.yml");
    // Links that stay inside are read: relative, or absolute to a folder of the tree.
    std::filesystem::create_directory_symlink("app", dir / "alias");
    std::filesystem::create_directory_symlink(dir / "app", dir / "absolute_alias");
    const std::vector<std::string> outside = {"evil/syscfg.yml", "absolute/syscfg.yml", "etc/passwd", "file.yml"};
    for (const auto& path : outside) file_status[path] = "必须";
    file_status["alias/syscfg.yml"] = "必须";
    file_status["absolute_alias/syscfg.yml"] = "必须";
    for (const auto& [path, status] : file_status.items()) configurations[path] = {{"SECRET", marked}, {"A", marked}};

    const auto collection = collect();
    EXPECT_EQ(collection.entries, (HeaderEntries{{"A", {"1", ValueKind::integer}}}));
    ASSERT_EQ(collection.warnings.size(), outside.size());
    for (std::size_t i = 0; i < outside.size(); ++i) {
        EXPECT_EQ(collection.warnings[i].rel_path, outside[i]);
        EXPECT_EQ(collection.warnings[i].error, leaves_scan_directory);
    }
    // The scan directory itself may be reached through a link.
    std::filesystem::create_directory_symlink(dir.path(), elsewhere / "tree");
    EXPECT_EQ(collect_header_entries(file_status, configurations, elsewhere / "tree").entries, collection.entries);
}

// Every setting of a file shaped like a real tree's, marked.
class FirmwareTreeTest : public HeaderCollectionTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "hw/mcu");
        std::filesystem::copy_file(std::filesystem::path(VELMORA_FIXTURES) / "firmware/syscfg.yml",
                                   dir / "hw/mcu/syscfg.yml");
        file_status = {{"hw/mcu/syscfg.yml", "必须"}};
        for (const char* name : {"SPI_0_MASTER", "SPI_0_SLAVE", "SPI_0_ENABLED", "LFCLK_SOURCE", "MCU_TARGET",
                                 "LOG_LEVEL", "STACK_SIZE", "CONSOLE_BAUD", "UART_BAUD", "CONSOLE_DEVICE", "LED_PIN",
                                 "NAME_SUFFIX", "SLEEP_ENABLED", "CLOCK_RATIO", "TRACE_MODE"})
            configurations["hw/mcu/syscfg.yml"][name] = marked;
    }
    HeaderCollection collect_firmware() const {
        return collect_header_entries(file_status, configurations, dir.path(), HeaderForm::firmware);
    }
};

TEST_F(FirmwareTreeTest, TheFirmwareFormTakesEachDefaultAsTheFileWritesIt) {
    const auto collection = collect_firmware();
    ASSERT_EQ(collection.entries.size(), 15u);
    const std::pair<const char*, const char*> values[] = {
        {"SPI_0_ENABLED", "MYNEWT_VAL_SPI_0_MASTER || MYNEWT_VAL_SPI_0_SLAVE"},
        {"LFCLK_SOURCE", "LFXO"},
        {"LOG_LEVEL", "0"},  // quoted in the YAML, a number to the firmware
        {"STACK_SIZE", "0x100"},  // a number as written
        {"UART_BAUD", "MYNEWT_VAL(CONSOLE_BAUD)"},
        {"CONSOLE_DEVICE", "\"uart0\""},
        {"LED_PIN", ""},  // null
        {"NAME_SUFFIX", ""},
        {"SLEEP_ENABLED", "1"},
        {"CLOCK_RATIO", "1.5"},
    };
    for (const auto& [name, value] : values) EXPECT_EQ(collection.entries.at(name).value, value) << name;
    EXPECT_EQ(collection.entries.at("MCU_TARGET").choices,
              (std::vector<std::string>{"nrf52810", "nrf52832", "nrf52840"}));  // one comma-separated text
    EXPECT_EQ(collection.entries.at("LFCLK_SOURCE").choices, (std::vector<std::string>{"LFRC", "LFXO", "LFSYNTH"}));

    // The classic form counts the settings whose meaning it changes.
    EXPECT_EQ(collect().read_differently, 9u);
    configurations["hw/mcu/syscfg.yml"]["LOG_LEVEL"] = marked_with("3");
    EXPECT_EQ(collect().read_differently, 9u);  // a typed "3" is as quoted as the default '0'
}

// What the firmware compiles: the header in the firmware form, used as
// firmware code uses it, passes a strict C compiler.
TEST_F(FirmwareTreeTest, TheFirmwareFormCompilesAsTheFirmwareUsesIt) {
    const auto collection = collect_firmware();
    std::ofstream(dir / "syscfg.h") << generate_header_content(collection.entries, HeaderForm::firmware);
    std::string program = "#include \"syscfg.h\"\n";
    // A setting whose value is MYNEWT_VAL(OTHER) is read by its macro's own
    // name: inside MYNEWT_VAL(...) the preprocessor would not expand the inner one.
    const std::pair<const char*, const char*> numbers[] = {
        {"MYNEWT_VAL(SPI_0_MASTER)", "1"},  {"MYNEWT_VAL(SPI_0_SLAVE)", "0"},   {"MYNEWT_VAL(SPI_0_ENABLED)", "1"},
        {"MYNEWT_VAL(LOG_LEVEL)", "0"},     {"MYNEWT_VAL(STACK_SIZE)", "256"},  {"MYNEWT_VAL(CONSOLE_BAUD)", "115200"},
        {"MYNEWT_VAL_UART_BAUD", "115200"}, {"MYNEWT_VAL(SLEEP_ENABLED)", "1"},
    };
    for (const auto& [macro, value] : numbers)
        program += std::string("#if ") + macro + " != (" + value + ")\n#error " + macro + "\n#endif\n";
    const std::pair<const char*, bool> choices[] = {
        {"MCU_TARGET, nrf52832", true}, {"MCU_TARGET, nrf52810", false}, {"MCU_TARGET, nrf52840", false},
        {"LFCLK_SOURCE, LFXO", true},   {"LFCLK_SOURCE, LFRC", false},   {"TRACE_MODE, default", true},
        {"TRACE_MODE, enable", false},
    };
    for (const auto& [choice, chosen] : choices)
        program += std::string("#if ") + (chosen ? "!" : "") + "MYNEWT_VAL_CHOICE(" + choice + ")\n#error " + choice +
                   "\n#endif\n";
    for (const char* unset : {"LED_PIN", "NAME_SUFFIX"})
        program += std::string("#ifdef MYNEWT_VAL_") + unset + "\n#error " + unset + "\n#endif\n";
    program +=
        "enum clock_source { LFRC, LFXO, LFSYNTH };\n"
        "const char *console_device(void) { return MYNEWT_VAL(CONSOLE_DEVICE); }\n"
        "enum clock_source clock_source(void) { return MYNEWT_VAL(LFCLK_SOURCE); }\n"
        "double clock_ratio(void) { return MYNEWT_VAL(CLOCK_RATIO); }\n";
    std::ofstream(dir / "use.c") << program;

    const auto compiled =
        testing::run_program("/usr/bin/cc", {"-fsyntax-only", "-Wall", "-Werror", "-Wundef", "use.c"}, dir.path());
    EXPECT_TRUE(compiled.exited && compiled.status == 0) << compiled.describe() << "\n" << program;

    // The classic form of the same settings does not: "0" is no number to #if.
    std::ofstream(dir / "syscfg.h") << generate_header_content(collect().entries);
    const auto classic =
        testing::run_program("/usr/bin/cc", {"-fsyntax-only", "-Wall", "-Werror", "-Wundef", "use.c"}, dir.path());
    EXPECT_FALSE(classic.exited && classic.status == 0) << classic.describe();
}

}  // namespace
}  // namespace velmora
