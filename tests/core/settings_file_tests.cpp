/*
 * Checks how settings travel between an AppState, a JSON document and a file on disk, and what
 * happens when several writers share that file. The early tests turn a state into exact bytes and
 * take it back with take_settings, including the input that is refused and how much of the state a
 * refusal leaves changed. The column-width tests work on the stored file, where new widths are
 * merged in and the other members stay. The last ones run writers side by side, on the saver's
 * thread and in forked processes, and use the file's version to tell whether someone else wrote
 * since it was read.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "common/file_reading.h"
#include "common/file_writing.h"
#include "common/text_file.h"
#include "state/column_width_saver.h"
#include "state/column_widths.h"
#include "state/config_overrides.h"
#include "state/settings_file.h"
#include "state/settings_update.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::TempDir;

// Needs a file that can be read: the result is unwrapped without asking whether the read worked.
std::string file_text(const std::filesystem::path& path) { return *read_file_bytes(path); }

// Has to return void, because a failing ASSERT_TRUE leaves by a plain return. It leaves only this
// helper, so the calling test is marked as failed but runs on.
void write_raw(const std::filesystem::path& path, const std::string& bytes) {
    ASSERT_TRUE(write_text_file(path, bytes).ok());
}

// The width keys of the window's two lists, in column order.
const std::vector<std::string> file_tree_keys{"file_tree_#0", "file_tree_路径", "file_tree_状态", "file_tree_配置项数"};
// Widths are paired with these keys by position: recording 201, 350, 100, 120, 100, 100 puts 201
// under the first key. Reordering the list therefore moves what the tests below expect.
const std::vector<std::string> config_tree_keys{"config_tree_名称",   "config_tree_描述",   "config_tree_默认值",
                                                "config_tree_是否配置", "config_tree_修改值", "config_tree_生效值"};

// Builds the state that example_text spells out, so the two must change together. Members left
// unset here show their defaults in the text, as "left_panel_visible" does with true.
AppState example_state() {
    AppState state = default_app_state("/");
    state.file_status["app\\syscfg.yml"] = "必须";
    state.file_status["lib\\syscfg.yml"] = "未设置";
    state.configurations["app\\syscfg.yml"]["SETTING_A"]["required"] = true;
    state.configurations["app\\syscfg.yml"]["SETTING_A"]["value"] = "8";
    // The object is assigned explicitly because indexing alone would leave the new member null,
    // and the layout expects "{}".
    state.configurations["app\\syscfg.yml"]["SETTING_B"] = Json::object();
    state.scan_directory = "C:\\work\\project";
    record_column_widths(state.column_widths, file_tree_keys, std::vector<int>{200, 300, 80, 80});
    state.header_form = HeaderForm::firmware;
    state.whole_build = true;
    return state;
}

// The doubled backslashes are JSON's own escapes, since a raw literal has none: the path in the
// state holds a single backslash. Order, two-space indent and the missing line break after the
// last brace all count, because the comparison is byte for byte. The state's whole_build is stored
// as "effective_header".
const char* const example_text = R"({
  "file_status": {
    "app\\syscfg.yml": "必须",
    "lib\\syscfg.yml": "未设置"
  },
  "configurations": {
    "app\\syscfg.yml": {
      "SETTING_A": {
        "required": true,
        "value": "8"
      },
      "SETTING_B": {}
    }
  },
  "scan_directory": "C:\\work\\project",
  "left_panel_visible": true,
  "column_widths": {
    "file_tree_#0": 200,
    "file_tree_路径": 300,
    "file_tree_状态": 80,
    "file_tree_配置项数": 80
  },
  "header_form": "firmware",
  "effective_header": true
})";

TEST(SettingsText, MatchesTheFileLayoutByteForByte) {
    TempDir dir;
    const auto path = dir / "velmora_manager_config.json";
    ASSERT_TRUE(write_settings_document(path, settings_document(example_state())).ok());
    const std::string first = file_text(path);
    // The literal holds the line endings of this source, so it is converted first to those the
    // writer uses on the platform.
    EXPECT_EQ(first, to_platform_line_endings(example_text));
    // A second save of the same state writes the same bytes.
    ASSERT_TRUE(write_settings_document(path, settings_document(example_state())).ok());
    EXPECT_EQ(file_text(path), first);
}

TEST(SettingsText, EscapesOnlyWhatJsonRequires) {
    AppState state = default_app_state("/");
    // Mixes the characters JSON must escape with ones it need not: the slash, 0x7F, Chinese text
    // and a character of four UTF-8 bytes.
    state.file_status["a\"b\\c/d"] = std::string("\b\f\n\r\t\x01\x1f\x7f 未设置 \xF0\x9F\x92\xA1");
    const auto text = settings_text(settings_document(state));
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text->find(R"("a\"b\\c/d": "\b\f\n\r\t\u0001\u001f)" "\x7f 未设置 \xF0\x9F\x92\xA1\""), std::string::npos)
        << *text;
    EXPECT_NE(text->find("\"configurations\": {},"), std::string::npos);
    EXPECT_EQ(text->back(), '}');
}

TEST(SettingsText, TextThatIsNotUtf8IsAWriteFailure) {
    TempDir dir;
    const auto path = dir / "settings.json";
    write_raw(path, "{}");
    AppState state = default_app_state("/");
    // The byte 0xFF occurs nowhere in valid UTF-8. The space after it also ends the hex escape,
    // which would otherwise swallow any hex digits that follow.
    state.file_status["bad\xff name"] = "必须";
    const auto saved = write_settings_document(path, settings_document(state));
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.error().find("UTF-8"), std::string::npos);
    // The earlier content survives, so a state that cannot be encoded costs nothing that was
    // already stored.
    EXPECT_EQ(file_text(path), "{}");
}

// The state's objects find members through an index beside the ordered
// list; the index must follow every addition and removal.
TEST(StateJson, MembersKeepTheirOrderAndAreFoundThroughChanges) {
    Json statuses = Json::object();
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        // The numbers run down from dir39 to dir0, so that a container sorting its keys could not
        // pass for one that keeps the order of insertion.
        expected.push_back("dir" + std::to_string(39 - i) + "\\syscfg.yml");
        statuses[expected.back()] = "必须";
    }
    statuses[expected[3]] = "可选";  // known keys keep their place
    statuses.erase(expected[0]);
    // Removal by iterator is tried beside removal by key, since both have to keep the index in
    // step. At this point the key at 20 is dir19, already shifted one place in the list by the
    // removal before it.
    statuses.erase(statuses.find(expected[20]));
    // The later position goes first: erasing the front before it would move dir19 to 19, and the
    // wrong key would be dropped.
    expected.erase(expected.begin() + 20);
    expected.erase(expected.begin());
    statuses.emplace("added", "未设置");
    expected.push_back("added");

    std::vector<std::string> order;
    for (const auto& [key, value] : statuses.items()) order.push_back(key);
    EXPECT_EQ(order, expected);
    for (const auto& key : expected) EXPECT_TRUE(statuses.contains(key)) << key;
    // This is dir36, which stood at 3 when it was given the new value and moved to 2 when dir39
    // left the front.
    EXPECT_EQ(statuses.at(expected[2]), "可选");
    EXPECT_FALSE(statuses.contains("dir39\\syscfg.yml"));
    EXPECT_EQ(Json::parse(statuses.dump()), statuses);

    // Clearing must empty the index along with the list. A leftover entry would make "added" look
    // present, or send the assignment below to a member that is gone.
    statuses.clear();
    EXPECT_FALSE(statuses.contains("added"));
    statuses["added"] = 1;
    EXPECT_EQ(statuses.size(), 1u);
}

// A hand-edited settings file may put anything where a record belongs; the
// commands that change records refuse what is not a mapping and keep it.
TEST(OverrideRecords, RecordsThatAreNoMappingsAreRefusedAndKept) {
    Json configurations = Json::parse(R"({"a": {"X": 3, "Y": {"value": "v"}}, "b": "text"})");
    // The two refusals happen at different depths: in "a" the record X is a number, while "b" is
    // itself a text and so cannot hold a record Z.
    const std::pair<const char*, const char*> refused[] = {{"a", "X"}, {"b", "Z"}};
    for (const auto& [file, name] : refused) EXPECT_FALSE(ensure_override_record(configurations, file, name)) << name;
    EXPECT_FALSE(read_override(&configurations["a"], "X"));
    EXPECT_FALSE(file_overrides(configurations, "b"));
    // Comparing the whole dump shows that the refused calls neither replaced the odd values nor
    // left a half-made record behind.
    EXPECT_EQ(configurations.dump(), R"({"a":{"X":3,"Y":{"value":"v"}},"b":"text"})");

    const auto made = ensure_override_record(configurations, "a", "Z");
    ASSERT_TRUE(made);
    // Two dereferences are needed, one for the result and one for the record it points to. The
    // dump below shows that the record sits in the document itself and is no copy.
    EXPECT_EQ(**made, Json::object());
    EXPECT_EQ(read_override(&configurations["a"], "Y")->value, "v");
    EXPECT_EQ(configurations.dump(), R"({"a":{"X":3,"Y":{"value":"v"},"Z":{}},"b":"text"})");
}

TEST(SettingsFile, ReadsBackWhatWasSaved) {
    TempDir dir;
    const auto path = dir / "settings.json";
    AppState saved = example_state();
    // Set against the default so that the check at the end has something to find. It is made on
    // the document, through settings_hide_left_panel, and not on the loaded state.
    saved.left_panel_visible = false;
    ASSERT_TRUE(write_settings_document(path, settings_document(saved)).ok());

    auto document = read_settings_document(path);
    ASSERT_TRUE(document.ok()) << document.error();
    // Starts from a different directory than the saved state, so equal scan directories can only
    // have come from the file.
    AppState loaded = default_app_state(dir.path());
    ASSERT_TRUE(take_settings(*document, loaded).ok());
    EXPECT_EQ(loaded.file_status, saved.file_status);
    EXPECT_EQ(loaded.configurations, saved.configurations);
    EXPECT_EQ(loaded.scan_directory, saved.scan_directory);
    EXPECT_EQ(loaded.column_widths, saved.column_widths);
    EXPECT_EQ(loaded.header_form, saved.header_form);
    EXPECT_EQ(loaded.whole_build, saved.whole_build);
    EXPECT_TRUE(settings_hide_left_panel(*document));
}

// The header form came after the other members: a file without it is
// classic, and only the two forms' names are taken.
TEST(SettingsFile, TheHeaderFormIsClassicUnlessTheFileNamesTheOther) {
    const std::pair<const char*, const char*> taken[] = {{"{}", "classic"},
                                                         {R"({"header_form": "classic"})", "classic"},
                                                         {R"({"header_form": "firmware"})", "firmware"}};
    for (const auto& [text, form] : taken) {
        AppState state = default_app_state("/");
        ASSERT_TRUE(take_settings(Json::parse(text), state).ok()) << text;
        EXPECT_EQ(header_form_name(state.header_form), form) << text;
    }
    // The names are matched with their case, so "Firmware" is refused just like a number, and the
    // state stays at classic.
    for (const char* text : {R"({"header_form": "Firmware"})", R"({"header_form": 1})"}) {
        AppState state = default_app_state("/");
        const auto refused = take_settings(Json::parse(text), state);
        ASSERT_FALSE(refused.ok()) << text;
        EXPECT_EQ(refused.error(), "\"header_form\" is neither \"classic\" nor \"firmware\"");
        EXPECT_EQ(state.header_form, HeaderForm::classic);
    }
    // The whole-build header came after it: absent means off.
    AppState state = default_app_state("/");
    ASSERT_TRUE(take_settings(Json::parse(R"({"header_form": "firmware"})"), state).ok());
    EXPECT_FALSE(state.whole_build);
    ASSERT_TRUE(take_settings(Json::parse(R"({"effective_header": true})"), state).ok());
    EXPECT_TRUE(state.whole_build);
    EXPECT_EQ(take_settings(Json::parse(R"({"effective_header": "yes"})"), state).error(),
              "\"effective_header\" is neither true nor false");
}

// The target the marks were made by follows "effective_header", and only
// while there is one: files without it keep their bytes.
TEST(SettingsFile, TheTargetOfTheMarksIsKeptWhileThereIsOne) {
    AppState state = default_app_state("/work");
    EXPECT_FALSE(settings_document(state).contains("build_target"));
    // The two shapes a target can have: a folder alone, or an app together with a bsp. Both must
    // survive the trip through text.
    for (const BuildTarget& target : {BuildTarget{"targets/blinky", {}, {}}, BuildTarget{{}, "apps/a", "hw/bsp/b"}}) {
        state.build_target = target;
        const Json document = settings_document(state);
        // Being last is part of the layout: the members before it keep their places whether or not
        // a target is set.
        EXPECT_EQ(std::prev(document.end()).key(), "build_target");
        AppState loaded = default_app_state("/work");
        ASSERT_TRUE(take_settings(Json::parse(document.dump()), loaded).ok());
        EXPECT_EQ(loaded.build_target, target);
    }
    // A null target counts as none and is no error, unlike the wrong values below. There an object
    // with "app" but no "bsp" gets the same message as a number or a list.
    AppState none = default_app_state("/work");
    ASSERT_TRUE(take_settings(Json::parse(R"({"build_target": null})"), none).ok());
    EXPECT_FALSE(none.build_target);
    for (const char* wrong : {R"("")", "5", R"({"app": "a"})", R"({"app": "a", "bsp": ""})", "[]"})
        EXPECT_EQ(take_settings(Json::parse(std::string(R"({"build_target": )") + wrong + "}"), none).error(),
                  "\"build_target\" is neither a target's folder nor an object of \"app\" and \"bsp\"")
            << wrong;
}

TEST(SettingsFile, ReadFailuresNameTheirCause) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* cause;
    };
    // Each cause is a fragment looked for in the error, so the rest of the wording may change. The
    // byte-order mark stands before a valid "{}", which leaves the mark as the only ground for
    // refusal. In the UTF-8 case 0xC3 opens a two-byte character, but 0x28 is no continuation
    // byte.
    const Case cases[] = {
        {"not json", "{\"file_status\": ", "parse error"},
        {"byte-order mark", "\xEF\xBB\xBF{}", "byte-order mark"},
        {"not utf-8", "{\"a\": \"\xC3\x28\"}", "UTF-8"},
        {"array at the top", "[1, 2]", "not an object"},
        {"string at the top", "\"x\"", "not an object"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "deeper"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const auto path = dir / "settings.json";
        write_raw(path, c.bytes);
        const auto document = read_settings_document(path);
        ASSERT_FALSE(document.ok()) << c.name;
        EXPECT_NE(document.error().find(c.cause), std::string::npos) << c.name << ": " << document.error();
    }
    // Here a missing file is a failure, whereas read_settings_bytes reports one as a version that
    // does not exist.
    EXPECT_FALSE(read_settings_document(dir / "absent.json").ok());
}

// 256 levels are read; one more is refused, and the read stops there rather
// than building the whole document first.
TEST(SettingsFile, NestingPastTheLimitIsRefusedWhereItStarts) {
    // The outer object is the first level and the arrays add the others: nested(256) is one object
    // around 255 arrays. Levels must be at least 1, or the repeat count would wrap around.
    const auto nested = [](int levels) {
        return "{\"a\": " + std::string(levels - 1, '[') + "1" + std::string(levels - 1, ']') + "}";
    };
    EXPECT_TRUE(parse_settings_document(nested(256)).ok());
    EXPECT_EQ(parse_settings_document(nested(257)).error(), "the file nests deeper than 256 levels");
    // Runs in a child so that the time and memory limits bind only this parse. The text alone
    // takes 64 of the 512 MiB, which leaves less than 7 bytes for each bracket, too little to
    // build a value for every one. Running out of memory or time would end the child instead of
    // the whole test program.
    const auto child = testing::run_in_child(
        [] {
            const auto document = parse_settings_document(std::string(64 << 20, '['));
            return !document.ok() && document.error() == "the file nests deeper than 256 levels" ? 0 : 1;
        },
        {.seconds = 20, .address_space = std::uint64_t{512} << 20});
    EXPECT_TRUE(child.exited && child.status == 0) << child.describe();
}

TEST(SettingsFile, TakesMembersInOrderUntilOneFails) {
    const auto document = Json::parse(R"({"file_status": {"a": "必须"}, "configurations": {"a": {"X": {}}},
                                          "scan_directory": 5, "column_widths": {"file_tree_#0": 10}})");
    AppState state = default_app_state("/start");
    // A failure does not roll back: the two members before "scan_directory" stay taken, while the
    // valid widths after it are not reached. A caller must expect a partly filled state after an
    // error.
    const auto taken = take_settings(document, state);
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error(), "\"scan_directory\" is not a text");
    EXPECT_EQ(state.file_status, document["file_status"]);
    EXPECT_EQ(state.configurations, document["configurations"]);
    EXPECT_EQ(state.scan_directory, std::filesystem::path("/start"));
    EXPECT_TRUE(state.column_widths.empty());
}

TEST(SettingsFile, EmptyOrAbsentMembersKeepTheDefaults) {
    // A null directory is treated like an absent one, although the number in the test above is an
    // error.
    for (const char* text : {R"({})", R"({"scan_directory": ""})", R"({"scan_directory": null})"}) {
        AppState state = default_app_state("/start");
        const auto document = Json::parse(text);
        EXPECT_TRUE(take_settings(document, state).ok()) << text;
        EXPECT_EQ(state.scan_directory, std::filesystem::path("/start")) << text;
        EXPECT_TRUE(state.file_status.empty() && state.configurations.empty() && state.column_widths.empty());
        EXPECT_FALSE(settings_hide_left_panel(document));
    }
    EXPECT_TRUE(settings_hide_left_panel(Json::parse(R"({"left_panel_visible": false})")));
    AppState state = default_app_state("/start");
    EXPECT_EQ(take_settings(Json::parse(R"({"file_status": []})"), state).error(),
              "\"file_status\" is not an object");
}

TEST(ColumnWidthSave, CreatesAFileHoldingOnlyTheWidths) {
    TempDir dir;
    const auto path = dir / "settings.json";
    Json widths = Json::object();
    record_column_widths(widths, config_tree_keys, std::vector<int>{201, 350, 100, 120, 100, 100});
    ASSERT_TRUE(save_column_widths(path, widths).ok());
    // Adds to the same object, so the second save carries all ten widths. The config_tree keys
    // were recorded first and therefore stay first in the file.
    record_column_widths(widths, file_tree_keys, std::vector<int>{200, 300, 80, 80});
    ASSERT_TRUE(save_column_widths(path, widths).ok());
    const auto document = Json::parse(file_text(path));
    ASSERT_EQ(document.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : document["column_widths"].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"config_tree_名称", "config_tree_描述", "config_tree_默认值",
                                               "config_tree_是否配置", "config_tree_修改值", "config_tree_生效值",
                                               "file_tree_#0",
                                               "file_tree_路径", "file_tree_状态", "file_tree_配置项数"}));
    EXPECT_EQ(document["column_widths"]["config_tree_名称"], 201);
}

TEST(ColumnWidthSave, KeepsEveryOtherMemberWhereItStands) {
    TempDir dir;
    const auto path = dir / "settings.json";
    // Written on one line on purpose: the save lays the whole file out afresh, yet "mine" still
    // comes after the widths and "old" still before the changed key.
    write_raw(path, R"({"file_status": {"a": "必须"}, "column_widths": {"old": 1, "file_tree_#0": 5}, "mine": [1]})");
    Json widths = Json::parse(R"({"old": 1, "file_tree_#0": 77})");
    ASSERT_TRUE(save_column_widths(path, widths).ok());
    EXPECT_EQ(file_text(path), to_platform_line_endings(R"({
  "file_status": {
    "a": "必须"
  },
  "column_widths": {
    "old": 1,
    "file_tree_#0": 77
  },
  "mine": [
    1
  ]
})"));
}

// After a load that failed part way (a "scan_directory" that is no text) the
// stored widths never reached memory: a click must not wipe them.
TEST(ColumnWidthSave, MergesIntoTheStoredWidths) {
    TempDir dir;
    const auto path = dir / "settings.json";
    // Memory knows nothing of "config_tree_描述" or "custom", so both must come from the file. For
    // "file_tree_#0" the new 210 wins over the stored 5, and the three keys the file lacks are
    // added.
    write_raw(path, R"({"scan_directory": 5, "column_widths": {"config_tree_描述": 400, "custom": 3, "file_tree_#0": 5}})");
    Json widths = Json::object();
    record_column_widths(widths, file_tree_keys, std::vector<int>{210, 300, 80, 80});
    ASSERT_TRUE(save_column_widths(path, widths).ok());
    EXPECT_EQ(Json::parse(file_text(path))["column_widths"],
              Json::parse(R"({"config_tree_描述": 400, "custom": 3, "file_tree_#0": 210, "file_tree_路径": 300,
                              "file_tree_状态": 80, "file_tree_配置项数": 80})"));
    // A stored member that is no object is replaced.
    write_raw(path, R"({"column_widths": [1]})");
    ASSERT_TRUE(save_column_widths(path, widths).ok());
    EXPECT_EQ(Json::parse(file_text(path))["column_widths"], widths);
}

// Each write replaces the file, so its inode tells whether one happened.
TEST(ColumnWidthSave, WidthsTheFileHoldsAlreadyAreNotWrittenAgain) {
    TempDir dir;
    const auto path = dir / "settings.json";
    write_raw(path, R"({"column_widths": {"a": 1, "b": 2}, "mine": 3})");
    const auto inode = [&] {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const auto before = inode();
    // A subset is enough to skip the write: "b" already has the value 2, and the absence of "a"
    // from the request is no wish to remove it.
    ASSERT_TRUE(save_column_widths(path, Json::parse(R"({"b": 2})")).ok());
    ASSERT_TRUE(save_column_widths(path, Json::parse(R"({"a": 1, "b": 2})")).ok());
    EXPECT_EQ(inode(), before);
    // One differing value does cause a write, and the result still holds "a" from the file.
    ASSERT_TRUE(save_column_widths(path, Json::parse(R"({"b": 5})")).ok());
    EXPECT_NE(inode(), before);
    EXPECT_EQ(Json::parse(file_text(path))["column_widths"], Json::parse(R"({"a": 1, "b": 5})"));
}

TEST(ColumnWidthSave, LeavesAnUnreadableFileAlone) {
    TempDir dir;
    const auto path = dir / "settings.json";
    write_raw(path, "{not json");
    // A file that cannot be parsed is an error and is not treated as empty, unlike an absent one,
    // which is created. Starting afresh here would destroy text that the user could still repair
    // by hand.
    EXPECT_FALSE(save_column_widths(path, Json::parse(R"({"file_tree_#0": 1})")).ok());
    EXPECT_EQ(file_text(path), "{not json");
}

TEST(ColumnWidthSave, AFailedWriteKeepsTheOldFile) {
    TempDir dir;
    const auto path = dir / "settings.json";
    write_raw(path, R"({"column_widths": {}})");
    // The switch outlives the call, so it is turned off before anything is checked. An ASSERT
    // between the two calls could return early and leave later tests with failing writes.
    set_write_failure_for_tests(true);
    const auto saved = save_column_widths(path, Json::parse(R"({"file_tree_#0": 1})"));
    set_write_failure_for_tests(false);
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(file_text(path), R"({"column_widths": {}})");
}

// Saves asked in a row run in order, a waiting one replaced by the next; the
// last one asked reaches the file before the saver is gone.
TEST(ColumnWidthSaver, TheLastWidthsAskedAreTheOnesSaved) {
    TempDir dir;
    const auto path = dir / "settings.json";
    write_raw(path, R"({"mine": 1})");
    std::vector<int> reported;  // on the saver's thread, read after it is gone
    {
        // The saver lives in an inner block because its destruction is what completes the last
        // save. Only after that may the file and the list be read without a lock.
        ColumnWidthSaver saver([&](const Status& saved, const Json& widths) {
            EXPECT_TRUE(saved.ok()) << saved.error();
            reported.push_back(widths["w"].get<int>());
        });
        for (int width = 1; width <= 200; ++width) saver.save(path, Json{{"w", width}});
    }
    EXPECT_EQ(Json::parse(file_text(path)), Json::parse(R"({"mine": 1, "column_widths": {"w": 200}})"));
    ASSERT_FALSE(reported.empty());
    // There may be far fewer than 200 reports, since waiting saves are replaced, for instance 1,
    // 7, 200. Rising order shows that no older widths were saved after newer ones.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), 200);
}

// A writer of the whole file takes it from the saver: no older widths land
// after its write, whether the save was waiting or already running.
TEST(ColumnWidthSaver, AWriterOfTheWholeFileComesAfterEverySaveAskedBefore) {
    TempDir dir;
    const auto path = dir / "settings.json";
    const Json whole = Json::parse(R"({"file_status": {}, "column_widths": {"w": 999}})");
    ColumnWidthSaver saver(nullptr);
    // Repeated because timing decides whether a save is waiting or already running when the lock
    // is asked for. The stored 999 differs from the widths 1 to 5, so a save that lands late shows
    // up.
    for (int round = 0; round < 20; ++round) {
        for (int width = 1; width <= 5; ++width) saver.save(path, Json{{"w", width}});
        {
            const auto lock = saver.exclusive();
            ASSERT_TRUE(write_settings_document(path, whole).ok());
        }
        // The lock is released by now, so a save that was still pending would get its chance to
        // write before the file is compared.
        saver.wait_until_idle();
        ASSERT_EQ(Json::parse(file_text(path)), whole) << "round " << round;
    }
}

// Two programs on one settings file: one saving widths as fast as it can, the
// other adding a mark at a time, each read-modify-write as the window and
// mark-target do. Without the update lock a width save that read the file
// before a mark save writes it back without that mark.
TEST(SettingsUpdate, ConcurrentWritersLoseNoChange) {
    TempDir dir;
    const auto path = dir / "settings.json";
    write_raw(path, R"({"file_status": {}, "column_widths": {}})");
    constexpr int marks = 150;
    // Output still in the buffers would be copied by the fork and could be printed twice.
    std::fflush(nullptr);
    const pid_t widths_writer = ::fork();
    ASSERT_GE(widths_writer, 0);
    if (widths_writer == 0) {
        ::alarm(60);
        // The alarm set before this loop ends the child if it gets stuck on the lock, so the
        // parent's waitpid cannot hang. Leaving through _Exit skips destructors and exit handlers,
        // which keeps the child from cleaning up what the parent still uses or returning into the
        // test framework.
        for (int width = 1; width <= 2 * marks; ++width)
            if (!save_column_widths(path, Json{{"w", width}})) std::_Exit(1);
        std::_Exit(0);
    }
    // The marks are written by a second child while the first is still saving. The key is new each
    // time, so a single lost update leaves the final count below 150.
    const auto marking = testing::run_in_child([&] {
        for (int mark = 0; mark < marks; ++mark) {
            const auto added = update_settings_file(path, Json::object(), [&](Json& document) -> Result<bool> {
                document["file_status"]["file" + std::to_string(mark)] = "必须";
                return true;
            });
            if (!added) return 1;
        }
        return 0;
    });
    int status = 0;
    // The first child is collected before either outcome is asserted, so a failure in the marking
    // does not leave it behind unwaited.
    ASSERT_EQ(::waitpid(widths_writer, &status, 0), widths_writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(marking.exited && marking.status == 0) << marking.describe();
    const auto document = Json::parse(file_text(path));
    // All 150 marks and the last width, 300, must be there together: each writer changed its own
    // member and carried over the other's.
    EXPECT_EQ(document["file_status"].size(), std::size_t{marks});
    EXPECT_EQ(document["column_widths"]["w"], 2 * marks);
}

// "保存配置" overwrites only the version of the file it read; a file written
// since is left alone and its version told.
TEST(SettingsUpdate, ReplacingChecksTheVersionRead) {
    TempDir dir;
    const auto path = dir / "settings.json";
    // A missing file is a successful read, and its version says so. That version can then be
    // passed on to mean that the file must still be absent when it is written.
    auto bytes = read_settings_bytes(path);
    ASSERT_TRUE(bytes.ok());
    const SettingsVersion absent = settings_version(*bytes);
    EXPECT_FALSE(absent.exists);
    const Json mine = Json::parse(R"({"file_status": {"a": "必须"}})");

    auto written = replace_settings_file(path, mine, absent);
    ASSERT_TRUE(written.ok()) << written.error();
    ASSERT_TRUE(written->written);
    EXPECT_EQ(written->version, settings_version(*read_settings_bytes(path)));

    write_raw(path, R"({"file_status": {"b": "必须"}})");  // someone else's save
    const auto refused = replace_settings_file(path, mine, written->version);
    // A refusal is not an error: the call succeeds with written false, so both have to be looked
    // at. The version returned is that of the file now in place, not the one passed in.
    ASSERT_TRUE(refused.ok());
    EXPECT_FALSE(refused->written);
    EXPECT_EQ(refused->version, settings_version(*read_settings_bytes(path)));
    EXPECT_EQ(file_text(path), R"({"file_status": {"b": "必须"}})");

    // Overwriting whatever it holds, as the user may choose.
    ASSERT_TRUE(replace_settings_file(path, mine, std::nullopt)->written);
    // With no version given the check is skipped, and the foreign "b" is replaced along with
    // everything else, since this path does not merge.
    EXPECT_EQ(Json::parse(file_text(path)), mine);
}

// The saver moves the version it keeps with its own saves, and only with
// saves that found the file at that version: another writer's change stays seen.
TEST(ColumnWidthSaver, OwnSavesMoveTheVersionOnAndForeignOnesDoNot) {
    TempDir dir;
    const auto path = dir / "settings.json";
    write_raw(path, R"({"mine": 1})");
    ColumnWidthSaver saver(nullptr);
    // Gives the saver its starting point; without a version that matches the file, its own first
    // save could not move it on.
    saver.set_file_version(settings_version(*read_settings_bytes(path)));
    saver.save(path, Json{{"w", 1}});
    saver.wait_until_idle();
    {
        // The version is read under the lock, so no save can change it or the file between the two
        // readings compared here.
        const auto lock = saver.exclusive();
        EXPECT_EQ(saver.file_version(), settings_version(*read_settings_bytes(path)));
    }
    // Another writer replaces the file behind the saver's back. The next save still goes through
    // and merges its width into the new content, but the version kept stays at the old file, which
    // lets a later whole-file write notice the change.
    write_raw(path, R"({"other": 2})");
    saver.save(path, Json{{"w", 2}});
    saver.wait_until_idle();
    const auto lock = saver.exclusive();
    EXPECT_EQ(Json::parse(file_text(path)), Json::parse(R"({"other": 2, "column_widths": {"w": 2}})"));
    EXPECT_NE(saver.file_version(), settings_version(*read_settings_bytes(path)));
}

TEST(ColumnWidths, KeysFormattingAndStoredValues) {
    EXPECT_EQ(width_key("file_tree", "#0"), "file_tree_#0");
    EXPECT_EQ(width_key("config_tree", "修改值"), "config_tree_修改值");
    EXPECT_EQ(format_width_map(Json::object()), "{}");

    // One value of each kind a hand-edited file might hold. They are all shown as stored, with
    // texts in single quotes, but only the whole number 120 is usable as a width.
    const auto stored = Json::parse(R"({"a": 120, "b": 1.5, "c": "wide", "d": -3, "e": null})");
    EXPECT_EQ(format_width_map(stored), "{'a': 120, 'b': 1.5, 'c': 'wide', 'd': -3, 'e': null}");
    EXPECT_EQ(stored_width(stored, "a"), 120);
    // A fraction, a text, a negative number, a null and a missing key all give no value, so the
    // caller needs no check of its own for a bad type.
    for (const char* key : {"b", "c", "d", "e", "absent"}) EXPECT_EQ(stored_width(stored, key), std::nullopt) << key;
}

}  // namespace
}  // namespace velmora
