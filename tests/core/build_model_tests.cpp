// The model of a build: which value each setting takes, from where, and what
// stops the build, on a tree shaped like a real target's packages.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "check/build_check.h"
#include "definitions/expression.h"
#include "model/build_model.h"
#include "model/package_manifest.h"
#include "real_build.h"
#include "temp_dir.h"

namespace velmora {
namespace {

// Holds a build's temporary tree and its settings. The struct writes no package files itself: a
// test first calls write_real_build on dir, then changes files or settings, then asks for model()
// or problems(). Nothing is cached, so each call models the tree and settings as they stand at
// that moment, and a later edit shows up in the next call.
struct Built {
    testing::TempDir dir;
    nlohmann::ordered_json settings = testing::real_build_settings();

    // Hands model_chosen_build the two parts of the settings it needs: which files take part, and
    // the records of typed values.
    ChosenBuild model() const {
        // The settings are an ordered_json while the model takes Json, so each part crosses over
        // by being dumped to text and parsed again.
        const Json file_status = Json::parse(settings["file_status"].dump());
        const Json configurations = Json::parse(settings["configurations"].dump());
        auto built = model_chosen_build(dir.path(), file_status, configurations, 2);
        EXPECT_TRUE(built.ok()) << built.error();
        // The result is a local about to go away, so the build is moved out of it instead of
        // copied.
        return std::move(*built);
    }
    // "kind file setting" of every problem of the build, the check's included.
    std::vector<std::string> problems() const {
        const ChosenBuild built = model();
        std::vector<DefinitionProblem> found;
        // check_build appends to found, and the order it leaves there is kept, because the tests
        // compare whole lists and not sets.
        check_build(built.model, found);
        std::vector<std::string> seen;
        for (const auto& problem : found)
            seen.push_back(std::string(problem_kind_name(problem.kind)) + " " + problem.rel_path + " " + problem.setting);
        // A problem that belongs to a file and to no setting has an empty setting, so its line
        // ends in a space, as in the expected "unreadable_package apps/blinky/syscfg.yml ".
        return seen;
    }
};

// A value the user typed comes from no package file, so it gets the word "settings" where the
// others give their path. The table of expected sources is compared with this text.
std::string source_of(const ValueAssignment& value) {
    return value.source == ValueSource::user ? "settings" : value.rel_path;
}

TEST(BuildModel, EverySettingTakesTheValueOfTheHighestPriorityAndNamesItsSource) {
    Built build;
    testing::write_real_build(build.dir.path());
    const ChosenBuild built = build.model();
    const BuildModel& model = built.model;
    for (const auto& expected : testing::real_build_expected()) {
        const BuildSetting* setting = model.find(expected.name);
        // Stops the test here on an unknown name, since the next lines dereference the setting.
        ASSERT_NE(setting, nullptr) << expected.name;
        EXPECT_EQ(setting->value(), expected.value) << expected.name;
        EXPECT_EQ(source_of(setting->effective()), expected.source) << expected.name;
    }
    // The loop only proves that each expected setting is in the model. Equal counts also catch a
    // setting the model holds and the table lacks.
    EXPECT_EQ(model.settings().size(), testing::real_build_expected().size());
    // The untouched build has to be free of problems, or the cases of the next test could not put
    // theirs down to what they change.
    EXPECT_EQ(build.problems(), std::vector<std::string>{});

    // The history runs from the default to the highest priority.
    std::vector<std::string> history;
    // LOG_LEVEL is given three times: 0 by the library that defines it, 1 by the app and 2 by the
    // target. Overridden values stay in the history, and the last entry is the one in effect.
    for (const auto& given : model.find("LOG_LEVEL")->history)
        history.push_back(given.rel_path + "=" + given.value + "/" + std::string(priority_name(given.priority)));
    EXPECT_EQ(history, (std::vector<std::string>{"sys/log/syscfg.yml=0/lib", "apps/blinky/syscfg.yml=1/app",
                                                 "targets/blinky_nrf52840/syscfg.yml=2/target"}));
    // Conditions read values other packages set, until nothing changes.
    EXPECT_EQ(model.find("OS_CPUTIME_FREQ")->effective().condition, "'MCU_TARGET == \"nRF52840\"'");
    // A value under a condition can depend on a value that another package gives, so one pass over
    // the files is not enough. Only the lower bound is fixed here, not the exact number of rounds.
    EXPECT_GE(model.rounds(), 2u);
    // A definition can stand under a condition of its own, which is kept apart from the condition
    // of a value given to the setting.
    EXPECT_EQ(model.find("SHELL_PROMPT")->definition_condition, "SHELL_TASK");
    // The app and the target give LOG_LEVEL values too, but only the file with the definition is
    // listed.
    EXPECT_EQ(model.defined_by("LOG_LEVEL"), std::vector<std::string>{"sys/log/syscfg.yml"});
    EXPECT_TRUE(model.contains_file("hw/bsp/nordic_pca10056/syscfg.yml"));
    EXPECT_EQ(model.package("apps/blinky/syscfg.yml")->priority, PackagePriority::app);
}

TEST(BuildModel, WhatStopsABuildIsAProblemOfItsOwn) {
    // The plant is a plain function pointer, so the lambdas in the table must capture nothing and
    // reach the build through their argument.
    struct Case {
        const char* what;
        void (*plant)(Built&);
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"two libraries disagree and nothing above settles it",
         [](Built& b) {
             // Leaves out the app's MSYS_1_BLOCK_COUNT of 32. What remains is 16 from sys/log and
             // 24 from sys/shell, both libraries of equal rank, and the problem is put on the
             // shell's file.
             testing::write_tree_file(b.dir / "apps/blinky/syscfg.yml",
                                      "syscfg.vals:\n    LOG_LEVEL: 1\n    LOG_CONSOLE: 0\n    SHELL_TASK: 1\n");
         },
         {"ambiguous_value sys/shell/syscfg.yml MSYS_1_BLOCK_COUNT"}},
        {"a library sets what a board defines",
         [](Built& b) {
             // Moves the definition of BSP_LED_PIN into the board's package. The two values below
             // it stay, because the console's pin restriction breaks without MCU_UART0_PIN_TX.
             testing::write_tree_file(b.dir / "hw/bsp/nordic_pca10056/syscfg.yml",
                                      "syscfg.defs:\n    BSP_LED_PIN:\n        value: 17\n"
                                      "syscfg.vals:\n    MCU_TARGET: nRF52840\n    MCU_UART0_PIN_TX: 6\n");
             // The console is a library and ranks below the board that defines the pin, so its
             // value of 3 is not allowed and the problem names the console's file.
             testing::write_tree_file(b.dir / "sys/console/full/syscfg.yml",
                                      "syscfg.defs:\n    CONSOLE_INPUT:\n        value: 0\n"
                                      "syscfg.vals:\n    BSP_LED_PIN: 3\n");
         },
         {"priority_violation sys/console/full/syscfg.yml BSP_LED_PIN"}},
        {"a value for a name nothing in the build defines",
         [](Built& b) {
             // The target has the highest rank of the packages, yet rank does not help a value
             // whose name has no definition. The other two values are kept as the target had them.
             testing::write_tree_file(b.dir / "targets/blinky_nrf52840/syscfg.yml",
                                      "syscfg.vals:\n    LOG_LEVEL: 2\n    OS_MAIN_STACK_SIZE: 2048\n    BLE_ROLE: 1\n");
         },
         {"undefined_override targets/blinky_nrf52840/syscfg.yml BLE_ROLE"}},
        {"a value that turns its own condition off",
         [](Built& b) {
             // CONSOLE_ECHO starts at 0, so '!CONSOLE_ECHO' holds and the block sets it to 1. That
             // turns the condition off and the value falls back to 0, which turns it on again. The
             // model has to stop going round and report the setting.
             testing::write_tree_file(b.dir / "sys/console/full/syscfg.yml",
                                      "syscfg.defs:\n    CONSOLE_INPUT:\n        value: 0\n"
                                      "    CONSOLE_ECHO:\n        value: 0\n"
                                      "syscfg.vals.'!CONSOLE_ECHO':\n    CONSOLE_ECHO: 1\n");
         },
         {"unsettled_build sys/console/full/syscfg.yml CONSOLE_ECHO"}},
        {"a pkg.yml the reader refuses counts as a library",
         [](Built& b) { testing::write_tree_file(b.dir / "apps/blinky/pkg.yml", "pkg.type: [app\n"); },
         // The app's values then weigh as a library's: its block count
         // disagrees with the other libraries', and the target's log level
         // still wins.
         {"unreadable_package apps/blinky/syscfg.yml ", "ambiguous_value apps/blinky/syscfg.yml MSYS_1_BLOCK_COUNT"}},
        {"restrictions judge the values the build gives",
         [](Built& b) {
             // LOG_CONSOLE goes to 1, which breaks its restriction. The block count of 32 is kept
             // so that the libraries' disagreement does not turn up as a second problem.
             testing::write_tree_file(b.dir / "apps/blinky/syscfg.yml",
                                      "syscfg.vals:\n    LOG_LEVEL: 1\n    LOG_CONSOLE: 1\n    SHELL_TASK: 1\n"
                                      "    MSYS_1_BLOCK_COUNT: 32\n");
         },
         {"restriction_false sys/log/syscfg.yml LOG_CONSOLE"}},
        {"an expression restricts its setting only while the setting is on: both off break nothing",
         [](Built& b) { b.settings["configurations"]["sys/log/syscfg.yml"]["LOG_FCB"]["value"] = "0"; },
         {}},
        {"the board no longer sets the pin the console needs",
         [](Built& b) {
             // Drops the board's MCU_UART0_PIN_TX. The problem names the file that defines the
             // setting and its restriction, not the board's file that stopped giving the value.
             testing::write_tree_file(b.dir / "hw/bsp/nordic_pca10056/syscfg.yml",
                                      "syscfg.vals:\n    MCU_TARGET: nRF52840\n");
         },
         {"restriction_false hw/mcu/nordic/nrf52xxx/syscfg.yml MCU_UART0_PIN_TX"}},
        {"a typed value outside the definition's range",
         [](Built& b) { b.settings["configurations"]["sys/log/syscfg.yml"]["LOG_LEVEL"]["value"] = "9"; },
         {"value_outside sys/log/syscfg.yml LOG_LEVEL"}},
    };
    for (const auto& c : cases) {
        // A new tree and new settings for each case, so that nothing planted by one case reaches
        // the next.
        Built build;
        testing::write_real_build(build.dir.path());
        // Has to come after write_real_build, which would otherwise write the legal files over the
        // planted ones.
        c.plant(build);
        // Compares the full list, so a case fails on an additional problem as well as on an absent
        // one.
        EXPECT_EQ(build.problems(), c.problems) << c.what;
    }
}

TEST(BuildModel, ARefusedValueNeverTakesEffectAndTheUsersValueStandsAboveAll) {
    Built build;
    testing::write_real_build(build.dir.path());
    // The console now gives LOG_LEVEL 3, a larger number than the target's 2, to show that rank
    // decides and not the size of the value.
    testing::write_tree_file(build.dir / "sys/console/full/syscfg.yml",
                             "syscfg.defs:\n    CONSOLE_INPUT:\n        value: 0\nsyscfg.vals:\n    LOG_LEVEL: 3\n");
    // Only a setting marked 是 takes its typed value.
    build.settings["configurations"]["kernel/os/syscfg.yml"] = {{"OS_MAIN_STACK_SIZE", {{"value", "4096"}}},
                                                                {"OS_TICKS_PER_SEC", {{"required", true}, {"value", "64"}}}};
    const ChosenBuild built = build.model();
    EXPECT_EQ(built.model.find("LOG_LEVEL")->value(), "2");  // the console is a library, below the target
    EXPECT_EQ(built.model.find("OS_MAIN_STACK_SIZE")->value(), "2048");
    const BuildSetting& ticks = *built.model.find("OS_TICKS_PER_SEC");
    EXPECT_EQ(ticks.value(), "64");
    EXPECT_EQ(ticks.effective().source, ValueSource::user);
    // The user's value joins the history and does not replace it, so what was given before stays
    // visible.
    EXPECT_EQ(ticks.history.size(), 3u);

    // A file that is not marked 必须 takes no part.
    build.settings["file_status"]["targets/blinky_nrf52840/syscfg.yml"] = "可选";
    // Without the target's file, the app's 1 is the highest value left. It still beats the
    // console's 3, which comes from a library.
    EXPECT_EQ(build.model().model.find("LOG_LEVEL")->value(), "1");
    EXPECT_FALSE(build.model().model.contains_file("targets/blinky_nrf52840/syscfg.yml"));
}

// The settings a target's build defines itself, and how a folder's name
// becomes part of a macro's name.
TEST(BuildIdentity, TheBuildDefinesTheNamesOfItsTargetAppBoardAndArch) {
    // The order is target, app, board, arch. Of each path only the last folder counts, and each
    // name gives two settings: a quoted C string that keeps the name as written, and a macro set
    // to 1 whose name has characters such as '-' turned into '_'. So nucleo-h753zi gives
    // BSP_nucleo_h753zi.
    const BuildIdentity identity{"targets/bluepill_my_sensor", "apps/my_sensor_app", "hw/bsp/nucleo-h753zi",
                                 "cortex_m3"};
    std::vector<std::string> defined;
    for (const auto& setting : build_defined_settings(identity)) defined.push_back(setting.name + "=" + setting.value);
    // The settings come sorted by name, not in the order of the identity's fields.
    EXPECT_EQ(defined, (std::vector<std::string>{"APP_NAME=\"my_sensor_app\"", "APP_my_sensor_app=1",
                                                 "ARCH_NAME=\"cortex_m3\"", "ARCH_cortex_m3=1",
                                                 "BSP_NAME=\"nucleo-h753zi\"", "BSP_nucleo_h753zi=1",
                                                 "TARGET_NAME=\"bluepill_my_sensor\"", "TARGET_bluepill_my_sensor=1"}));
    // A unit-test target has no app; a name with a quote stays one C string.
    defined.clear();
    // Backslashes separate folders as slashes do. Each character unfit for a macro becomes its own
    // '_': in say "hi" the space and the first quote give two and the last quote one, hence
    // TARGET_say__hi_. The empty app and arch add no settings.
    for (const auto& setting : build_defined_settings({"targets/say \"hi\"", {}, "hw\\bsp\\native.2", {}}))
        defined.push_back(setting.name + "=" + setting.value);
    EXPECT_EQ(defined, (std::vector<std::string>{"BSP_NAME=\"native.2\"", "BSP_native_2=1",
                                                 "TARGET_NAME=\"say \\\"hi\\\"\"", "TARGET_say__hi_=1"}));
    EXPECT_TRUE(build_defined_settings({}).empty());
}

// A build with an identity holds its own settings first, conditions see
// them, and a package's value for one of them is refused.
TEST(BuildModel, ATargetsBuildHoldsItsOwnSettingsWhichConditionsRead) {
    Built build;
    testing::write_real_build(build.dir.path());
    // The block's condition names a macro that only the board in the identity defines. Inside it,
    // the log library gives a count and also tries to set APP_NAME, which belongs to the build.
    testing::write_tree_file(build.dir / "sys/log/syscfg.yml",
                             "syscfg.defs:\n    LOG_LEVEL:\n        value: 0\n    LOG_CONSOLE:\n        value: 1\n"
                             "    LOG_FCB:\n        value: 0\n"
                             "syscfg.vals.BSP_nordic_pca10056:\n    MSYS_1_BLOCK_COUNT: 16\n    APP_NAME: '\"x\"'\n");
    const Json file_status = Json::parse(build.settings["file_status"].dump());
    const BuildIdentity identity{"targets/blinky_nrf52840", "apps/blinky", "hw/bsp/nordic_pca10056", "cortex_m4"};
    // The records are an empty object, so no typed value takes part and the results come from the
    // packages and the identity alone.
    auto built = model_build(build.dir.path(), UserChoices(file_status, Json::object()), 1, identity);
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built->settings().front().name, "APP_NAME");
    EXPECT_EQ(built->find("APP_NAME")->value(), "\"blinky\"");
    EXPECT_EQ(built->find("APP_NAME")->effective().source, ValueSource::build);
    // Guards the index below: entry 0 is the build's own value and entry 1 the library's attempt,
    // which stays in the history marked as refused.
    ASSERT_GE(built->find("APP_NAME")->history.size(), 2u);
    EXPECT_TRUE(built->find("APP_NAME")->history[1].refused);  // a library sets what the build defines
    // The board's block applies, and the app still settles the count above it.
    const BuildSetting* count = built->find("MSYS_1_BLOCK_COUNT");
    EXPECT_EQ(count->value(), "32");
    EXPECT_EQ(count->history.size(), 4u) << "default, the log's and the shell's, the app's";
    // Without the identity, nothing of the build's own and the block stays off.
    auto plain = model_build(build.dir.path(), UserChoices(file_status, Json::object()), 1);
    EXPECT_FALSE(plain->find("APP_NAME"));
    // The default, the shell's value and the app's are left; the log's 16 was in the block whose
    // condition is now off.
    EXPECT_EQ(plain->find("MSYS_1_BLOCK_COUNT")->history.size(), 3u);
}

TEST(PackagePriority, TypesRankAsTheFirmwaresBuildRanksThem) {
    // Only bsp, unittest, app and target rank above a library. The other types listed, the empty
    // one included, count as lib.
    const std::pair<const char*, PackagePriority> types[] = {
        {"", PackagePriority::lib},          {"lib", PackagePriority::lib},   {"sdk", PackagePriority::lib},
        {"compiler", PackagePriority::lib},  {"transient", PackagePriority::lib}, {"mcu", PackagePriority::lib},
        {"bsp", PackagePriority::bsp},       {"unittest", PackagePriority::unittest},
        {"app", PackagePriority::app},       {"target", PackagePriority::target}};
    for (const auto& [type, priority] : types) EXPECT_EQ(priority_of_type(type), priority) << type;
    // The order of the enumerators is itself a rule, as ranks are compared with <. The four
    // neighbouring pairs together fix the whole order.
    EXPECT_LT(PackagePriority::lib, PackagePriority::bsp);
    EXPECT_LT(PackagePriority::bsp, PackagePriority::unittest);
    EXPECT_LT(PackagePriority::unittest, PackagePriority::app);
    EXPECT_LT(PackagePriority::app, PackagePriority::target);
    // The tests look only at the manifest: a file that cannot be read shows in
    // package_file_failure, so the call's own result is not used.
    const auto manifest_of = [](std::string_view bytes) {
        PackageManifest manifest;
        read_package_manifest(bytes, manifest);
        return manifest;
    };
    EXPECT_EQ(manifest_of("pkg.name: x\npkg.type: bsp\n").priority, PackagePriority::bsp);
    EXPECT_EQ(manifest_of("pkg.name: x\n").type, "");
    EXPECT_TRUE(manifest_of("pkg.type: [\n").package_file_failure);
}

TEST(Expression, TheBuildsLanguageReadsNegativeNumbersAndExclusiveOr) {
    // The transparent std::less<> lets the lookup below search by string_view without building a
    // string.
    const std::map<std::string, std::string, std::less<>> values{
        {"PIN", "-1"}, {"ON", "1"}, {"OFF", "0"}, {"EMPTY", ""}, {"HEX", "0x10"}};
    const SettingValueLookup value_of = [&](std::string_view name) -> const std::string* {
        // The lookup returns a pointer, so the empty text must be static to outlive the call.
        static const std::string empty;
        const auto found = values.find(name);
        return found == values.end() ? &empty : &found->second;  // undefined reads as empty
    };
    // No value means the expression cannot be judged: -EMPTY has no number to negate. Two cases
    // fix how operators bind. ON || ON ^^ ON is true only as ON || (ON ^^ ON), since (ON || ON) ^^
    // ON is false. ON ^^ ON && OFF is true only as ON ^^ (ON && OFF).
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"PIN == -1", true},      {"PIN != -1", false},     {"PIN < 0", true},        {"-PIN == 1", true},
        {"- 1 == PIN", true},     {"-HEX == -0x10", true},  {"ON ^^ OFF", true},      {"ON ^^ ON", false},
        {"OFF ^^ EMPTY", false},  {"ON || ON ^^ ON", true}, {"ON ^^ ON && OFF", true}, {"UNDEFINED", false},
        {"!UNDEFINED", true},     {"PIN != -1 if ON", false}, {"-EMPTY == 0", std::nullopt},
    };
    for (const auto& [text, holds] : cases) {
        const auto parsed = Expression::parse(text);
        ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error();
        EXPECT_EQ(parsed->holds(value_of), holds) << text;
    }
    // An operator without an operand on either side, and a minus with nothing after it, must fail
    // in parsing and not later in judging.
    for (const char* broken : {"A ^^", "^^ A", "-", "A == -"}) EXPECT_FALSE(Expression::parse(broken).ok()) << broken;
    // Only the outer pair of quotes goes, and the quotes of the text inside stay. A quote without
    // its partner is left as it is.
    EXPECT_EQ(condition_expression("'A == \"x\"'"), "A == \"x\"");
    EXPECT_EQ(condition_expression("\"!A\""), "!A");
    EXPECT_EQ(condition_expression("'A"), "'A");
}

}  // namespace
}  // namespace velmora
