// The check in-process, on trees and builds shaped like real ones: a legal
// tree and a legal build give no problem, and each planted fault gives exactly
// its one problem, with its kind, severity, file, setting, detail and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "check/build_check.h"
#include "check/definition_check.h"
#include "model/build_model.h"
#include "real_build.h"
#include "real_tree.h"
#include "temp_dir.h"
#include "yaml/yaml_composer.h"

namespace velmora {
namespace {

using testing::write_tree_file;
using Settings = nlohmann::ordered_json;

// The two legal starting points: a tree of alternative boards and consoles
// with a build of some of its files, and a target's packages with pkg.yml.
enum class Base { real_tree, real_build };

// Holds one tree and its settings. The constructor makes them legal, a plant may then change
// either one, and problems() models and checks what it finds at that moment, so the plant has to
// run first.
struct Checked {
    testing::TempDir dir;
    Settings settings;

    // The files and the settings are chosen together because the settings refer to files by their
    // paths in that same tree.
    explicit Checked(Base base) {
        if (base == Base::real_tree) {
            testing::write_real_tree(dir.path());
            settings = testing::real_tree_settings();
        } else {
            testing::write_real_build(dir.path());
            settings = testing::real_build_settings();
        }
    }

    // Every problem check_definitions finds, with the build of the settings'
    // required files or without a build.
    std::vector<DefinitionProblem> problems(bool with_build) const {
        // The build is modelled even when the check is to run without it, so a tree that cannot be
        // modelled fails in both modes. The settings pass through text to become the Json type the
        // model takes.
        auto build = model_chosen_build(dir.path(), Json::parse(settings["file_status"].dump()),
                                        Json::parse(settings["configurations"].dump()));
        EXPECT_TRUE(build.ok()) << build.error();
        // EXPECT_TRUE records the failure but does not stop, so this return keeps the code below
        // from using a build that is not there.
        if (!build) return {};
        // A null build limits the check to what the files show on their own. The build is passed
        // by pointer and lives in this function until the check is done.
        auto found = check_definitions(dir.path(), with_build ? &*build : nullptr, 2);
        EXPECT_TRUE(found.ok()) << found.error();
        return found ? *found : std::vector<DefinitionProblem>{};
    }
};

// Gives one line of text for each problem and an empty text for none. Comparing that with "" makes
// a failed test print the problems themselves and not only their number.
std::string described(const std::vector<DefinitionProblem>& problems) {
    std::string text;
    for (const auto& problem : problems)
        text += std::string(severity_name(problem.severity)) + " " + std::string(problem_kind_name(problem.kind)) +
                " " + problem.rel_path + " " + problem.setting + " '" + problem.detail + "' '" + problem.suggestion +
                "' line " + std::to_string(problem.line) + "\n";
    return text;
}

TEST(Check, LegalTreesAndBuildsGiveNoProblem) {
    // Both bases are checked with and without a build. The planted faults rely on this: if a base
    // had a problem of its own, no fault could give exactly one.
    for (const Base base : {Base::real_tree, Base::real_build}) {
        const Checked checked(base);
        EXPECT_EQ(described(checked.problems(true)), "");
        EXPECT_EQ(described(checked.problems(false)), "");
    }
}

// A fault planted in a legal tree or build, and the one problem it gives.
struct PlantedFault {
    // Used only in failure messages, to tell which entry of the table went wrong.
    const char* what;
    Base base;
    // A std::function and not a function pointer, because the plants made by add_file, set_record
    // and replace_file carry captured paths and texts.
    std::function<void(const std::filesystem::path& root, Settings& settings)> plant;
    ProblemKind kind;
    // The severity expected with a build. The same kind can differ by entry: a file the reader
    // refuses is a warning outside the build and an error when the build requires it.
    Severity severity;
    std::string file;
    std::string setting;
    std::string detail;  // the problem's detail starts with this
    // Compared as a whole, unlike the detail, so an entry that leaves it empty also demands that
    // the problem suggests nothing.
    std::string suggestion;
    // Stays 0 for a problem that carries no line. Lines count from 1: the repeated value of TWICE
    // stands on the fourth line of its file, so that entry expects 4.
    std::size_t line = 0;
    bool of_the_tree = false;  // found without a build too
};

// Writes `text` at `rel_path`, marking the file 必须 when `required`.
auto add_file(std::string rel_path, std::string text, bool required = false, Settings records = nullptr) {
    // Captures copies, since the plant is kept in a static table and runs long after the arguments
    // are gone. A file added without required is in the tree but not in the build, and null
    // records leave the configurations alone.
    return [=](const std::filesystem::path& root, Settings& settings) {
        write_tree_file(root / rel_path, text);
        if (required) settings["file_status"][rel_path] = "必须";
        // Sets the file's records as a whole, which suits a new file that has none yet.
        if (!records.is_null()) settings["configurations"][rel_path] = records;
    };
}

auto set_record(std::string rel_path, std::string name, Settings record) {
    return
        [=](const std::filesystem::path&, Settings& settings) { settings["configurations"][rel_path][name] = record; };
}

auto replace_file(std::string rel_path, std::string text) {
    // Leaves the settings alone, so the file keeps the status the base gave it and only its
    // contents change.
    return [=](const std::filesystem::path& root, Settings&) { write_tree_file(root / rel_path, text); };
}

// The table is built on the first call and shared by the tests that walk it. Its first group is
// marked as found without a build; the second needs the build of the required files. An entry has
// to give one problem only, which is why planted files otherwise stay legal and replaced files
// keep the values the rest of the build depends on.
const std::vector<PlantedFault>& planted_faults() {
    using enum ProblemKind;
    // Some values need working out. 'OS_DEBUG &&' has 11 characters, so the operand is found
    // absent at 12. 0xfa is 250 and over the limit of 239. The task priorities 10 and 0xa are the
    // same number, so the second setting is reported and the first is its suggestion, while "any"
    // clashes with neither. A name defined twice is reported once, on kernel/os, with the other
    // file as the suggestion.
    static const std::vector<PlantedFault> faults = {
        // Of the tree: found in any build, and without one.
        {"a file the reader refuses, outside the build", Base::real_tree,
         add_file("bad/syscfg.yml", "syscfg.defs:\n    A: [1\n"), unreadable, Severity::warning, "bad/syscfg.yml", "",
         "line 3", "", 0, true},
        {"a file the reader refuses, of the build", Base::real_tree,
         add_file("bad/syscfg.yml", "syscfg.defs:\n    A: [1\n", true), unreadable, Severity::error, "bad/syscfg.yml",
         "", "line 3", "", 0, true},
        {"an unquoted !NAME, which YAML reads as a tag", Base::real_tree,
         add_file("net/syscfg.yml", "syscfg.defs:\n    MCU_NET:\n        value: 1\n"
                                    "        restrictions: !MCU_APP_CORE\n"),
         dropped_tag, Severity::warning, "net/syscfg.yml", "", "!MCU_APP_CORE", "quote it: '!MCU_APP_CORE'", 4, true},
        {"a misspelt key", Base::real_tree,
         add_file("typo/syscfg.yml", "syscfg.defs:\n    TYPO:\n        descrition: 'x'\n        value: 1\n"),
         misspelt_key, Severity::warning, "typo/syscfg.yml", "TYPO", "descrition", "description", 0, true},
        {"a key written twice", Base::real_tree,
         add_file("twice/syscfg.yml", "syscfg.defs:\n    TWICE:\n        value: 1\n        value: 2\n"), duplicate_key,
         Severity::warning, "twice/syscfg.yml", "TWICE", "syscfg.defs > TWICE > value", "", 4, true},
        {"a definition that is not a mapping", Base::real_tree,
         add_file("bare/syscfg.yml", "syscfg.defs:\n    BARE: 1\n"), not_a_definition, Severity::warning,
         "bare/syscfg.yml", "BARE", "", "", 0, true},
        {"a restriction that cannot be read", Base::real_tree,
         add_file("broken/syscfg.yml",
                  "syscfg.defs:\n    BROKEN:\n        value: 1\n        restrictions: 'OS_DEBUG &&'\n"),
         unparsable_restriction, Severity::warning, "broken/syscfg.yml", "BROKEN", "OS_DEBUG &&",
         "expected a name, a number or a text at 12", 0, true},
        {"a restriction naming a setting defined nowhere", Base::real_tree,
         add_file("unknown/syscfg.yml",
                  "syscfg.defs.OS_DEBUG:\n    TRACE:\n        value: 1\n        restrictions: '!NOWHERE_DEFINED'\n"),
         unknown_restriction, Severity::warning, "unknown/syscfg.yml", "TRACE", "NOWHERE_DEFINED", "", 0, true},
        {"a default outside its range", Base::real_tree,
         add_file("outside/syscfg.yml", "syscfg.defs:\n    LEVEL:\n        value: 9\n        range: 0..4\n"),
         default_outside, Severity::warning, "outside/syscfg.yml", "LEVEL", "9", "0..4", 0, true},
        {"a default outside its choices", Base::real_tree,
         add_file("mode/syscfg.yml", "syscfg.defs:\n    MODE:\n        value: fast\n        choices: slow,safe\n"),
         default_outside, Severity::warning, "mode/syscfg.yml", "MODE", "fast", "slow, safe", 0, true},
        // Of the build of the required files.
        {"a name two required files define", Base::real_tree,
         add_file("extra/syscfg.yml", "syscfg.defs:\n    OS_DEBUG:\n        value: 0\n", true), duplicate_name,
         Severity::error, "kernel/os/syscfg.yml", "OS_DEBUG", "", "extra/syscfg.yml"},
        {"a typed value outside the range", Base::real_tree,
         set_record("kernel/os/syscfg.yml", "OS_MAIN_STACK_SIZE", {{"required", true}, {"value", "100"}}),
         value_outside, Severity::error, "kernel/os/syscfg.yml", "OS_MAIN_STACK_SIZE", "100", "256..8192"},
        {"an empty value where $notnull", Base::real_tree,
         add_file("needs/syscfg.yml", "syscfg.defs:\n    NEEDS:\n        value:\n        restrictions: $notnull\n",
                  true, {{"NEEDS", {{"required", true}}}}),
         empty_not_null, Severity::error, "needs/syscfg.yml", "NEEDS", "$notnull", ""},
        {"a record of a setting the file no longer defines", Base::real_tree,
         set_record("kernel/os/syscfg.yml", "OS_GONE", {{"required", true}, {"value", "3"}}), stale_override,
         Severity::warning, "kernel/os/syscfg.yml", "OS_GONE", "3", ""},
        {"a restriction the build's values break", Base::real_tree,
         set_record("kernel/os/syscfg.yml", "OS_CPUTIME_FREQ", {{"required", true}, {"value", "10"}}),
         restriction_false, Severity::warning, "kernel/os/syscfg.yml", "OS_CPUTIME_FREQ",
         "OS_CPUTIME_FREQ=10 requires OS_CPUTIME_FREQ >= 1000, but OS_CPUTIME_FREQ=10", ""},
        {"a restriction that names one setting, broken while its own is on", Base::real_tree,
         add_file("fcb/syscfg.yml",
                  "syscfg.defs:\n    CONFIG_FCB:\n        value: 1\n        restrictions: CONFIG_FCB_FLASH_AREA\n"
                  "    CONFIG_FCB_FLASH_AREA:\n        value:\n",
                  true),
         restriction_false, Severity::warning, "fcb/syscfg.yml", "CONFIG_FCB",
         "CONFIG_FCB=1 requires CONFIG_FCB_FLASH_AREA be set, but CONFIG_FCB_FLASH_AREA=", ""},
        {"a task priority over 239", Base::real_tree,
         add_file("task/syscfg.yml", "syscfg.defs:\n    APP_TASK_PRIO:\n        type: task_priority\n"
                                     "        value: 0xfa\n", true),
         task_priority_too_high, Severity::error, "task/syscfg.yml", "APP_TASK_PRIO", "0xfa", ""},
        {"a task priority two settings have", Base::real_tree,
         add_file("task/syscfg.yml", "syscfg.defs:\n    SHELL_TASK_PRIO:\n        type: task_priority\n"
                                     "        value: 10\n    LOG_TASK_PRIO:\n        type: task_priority\n"
                                     "        value: 0xa\n    ANY_TASK_PRIO:\n        type: task_priority\n"
                                     "        value: any\n", true),
         task_priority_taken, Severity::error, "task/syscfg.yml", "LOG_TASK_PRIO", "0xa",
         "SHELL_TASK_PRIO (task/syscfg.yml)"},
        {"a value set for a deprecated setting", Base::real_tree,
         add_file("old/syscfg.yml", "syscfg.defs:\n    OLD_OPT:\n        deprecated: 1\n        value: 0\n"
                                    "syscfg.vals:\n    OLD_OPT: 1\n", true),
         deprecated_set, Severity::warning, "old/syscfg.yml", "OLD_OPT", "1", ""},
        {"a value set for a defunct setting", Base::real_tree,
         add_file("old/syscfg.yml", "syscfg.defs:\n    DEAD_OPT:\n        defunct: 1\n"
                                    "        replacement: NEW_OPT\n        value: 0\n", true,
                  {{"DEAD_OPT", {{"required", true}, {"value", "2"}}}}),
         defunct_set, Severity::error, "old/syscfg.yml", "DEAD_OPT", "2", "NEW_OPT"},
        {"an experimental setting turned on", Base::real_tree,
         add_file("new/syscfg.yml", "syscfg.defs:\n    EXP_OPT:\n        experimental: 1\n        value: 0\n"
                                    "syscfg.vals:\n    EXP_OPT: 1\n", true),
         experimental_on, Severity::warning, "new/syscfg.yml", "EXP_OPT", "1", ""},
        {"two libraries disagree and nothing above settles it", Base::real_build,
         replace_file("apps/blinky/syscfg.yml",
                      "syscfg.vals:\n    LOG_LEVEL: 1\n    LOG_CONSOLE: 0\n    SHELL_TASK: 1\n"),
         ambiguous_value, Severity::error, "sys/shell/syscfg.yml", "MSYS_1_BLOCK_COUNT", "24",
         "sys/log/syscfg.yml = 16"},
        {"a library sets what a board defines", Base::real_build,
         [](const std::filesystem::path& root, Settings&) {
             // This entry needs two files changed, so it has a lambda of its own in place of
             // replace_file. The board keeps MCU_TARGET and MCU_UART0_PIN_TX, or a broken
             // restriction would come as a second problem.
             write_tree_file(root / "hw/bsp/nordic_pca10056/syscfg.yml",
                             "syscfg.defs:\n    BSP_LED_PIN:\n        value: 17\n"
                             "syscfg.vals:\n    MCU_TARGET: nRF52840\n    MCU_UART0_PIN_TX: 6\n");
             // The problem's detail is the library's value, 3, and its suggestion is the file that
             // defines the pin, followed by that package's rank in brackets.
             write_tree_file(root / "sys/console/full/syscfg.yml",
                             "syscfg.defs:\n    CONSOLE_INPUT:\n        value: 0\nsyscfg.vals:\n    BSP_LED_PIN: 3\n");
         },
         priority_violation, Severity::error, "sys/console/full/syscfg.yml", "BSP_LED_PIN", "3",
         "hw/bsp/nordic_pca10056/syscfg.yml (bsp)"},
        {"a value for a name nothing in the build defines", Base::real_build,
         replace_file("targets/blinky_nrf52840/syscfg.yml",
                      "syscfg.vals:\n    LOG_LEVEL: 2\n    OS_MAIN_STACK_SIZE: 2048\n    BLE_ROLE: 1\n"),
         undefined_override, Severity::warning, "targets/blinky_nrf52840/syscfg.yml", "BLE_ROLE", "1", ""},
        {"a value that turns its own condition off", Base::real_build,
         replace_file("sys/console/full/syscfg.yml",
                      "syscfg.defs:\n    CONSOLE_INPUT:\n        value: 0\n    CONSOLE_ECHO:\n        value: 0\n"
                      "syscfg.vals.'!CONSOLE_ECHO':\n    CONSOLE_ECHO: 1\n"),
         unsettled_build, Severity::error, "sys/console/full/syscfg.yml", "CONSOLE_ECHO", "", ""},
        {"a pkg.yml the reader refuses", Base::real_build,
         replace_file("targets/blinky_nrf52840/pkg.yml", "pkg.type: [target\n"), unreadable_package, Severity::warning,
         "targets/blinky_nrf52840/syscfg.yml", "", "", ""},
    };
    return faults;
}

TEST(Check, EachPlantedFaultGivesExactlyItsOneProblem) {
    for (const PlantedFault& fault : planted_faults()) {
        // Each fault gets its own legal tree, so two faults cannot add up or hide one another.
        Checked checked(fault.base);
        fault.plant(checked.dir.path(), checked.settings);
        // The same planted tree is checked in both modes, which shows that a fault of the tree
        // does not depend on the build and a fault of the build does.
        for (const bool with_build : {true, false}) {
            const auto problems = checked.problems(with_build);
            if (!with_build && !fault.of_the_tree) {
                // A fault that exists only in the build's values must leave the files themselves
                // without a problem.
                EXPECT_EQ(described(problems), "") << fault.what << ", without a build";
                continue;
            }
            // An assertion and not an expectation, because problems[0] is read next. It also ends
            // the whole test, so the faults after this one are not tried in that run.
            ASSERT_EQ(problems.size(), 1u) << fault.what << ":\n" << described(problems);
            const DefinitionProblem& problem = problems[0];
            const std::string where =
                std::string(fault.what) + (with_build ? "" : ", without a build") + ":\n" + described(problems);
            EXPECT_EQ(problem.kind, fault.kind) << where;
            // Without a build nothing is outside it: every kind has its own severity.
            EXPECT_EQ(problem.severity, with_build ? fault.severity : severity_of(fault.kind)) << where;
            EXPECT_EQ(problem.rel_path, fault.file) << where;
            EXPECT_EQ(problem.setting, fault.setting) << where;
            EXPECT_TRUE(problem.detail.starts_with(fault.detail)) << where;
            EXPECT_EQ(problem.suggestion, fault.suggestion) << where;
            EXPECT_EQ(problem.line, fault.line) << where;
        }
    }
}

// The keys written twice past those a file lists come with the listed ones,
// so they are not one problem of a planted fault.
TEST(Check, KeysWrittenTwicePastTheListedOnesAreCountedInOneProblem) {
    std::string text = "syscfg.defs:\n    MANY:\n        value: 1\n";
    for (std::size_t repeat = 0; repeat < yaml_max_listed_repeated_keys + 3; ++repeat) text += "        value: 1\n";
    Checked checked(Base::real_tree);
    // add_file only returns the plant, which is called at once here. The file is not marked as
    // required, which does not matter because the check runs without a build.
    add_file("many/syscfg.yml", text)(checked.dir.path(), checked.settings);
    const auto problems = checked.problems(false);
    // One problem for each repeat up to the limit, and one more that stands for the three beyond
    // it.
    ASSERT_EQ(problems.size(), yaml_max_listed_repeated_keys + 1) << described(problems);
    // The counted problem comes after the listed ones.
    const DefinitionProblem& counted = problems.back();
    EXPECT_EQ(counted.kind, ProblemKind::unlisted_duplicate_keys);
    EXPECT_EQ(counted.detail, "3");
    EXPECT_EQ(counted.line, 3 + yaml_max_listed_repeated_keys + 1);  // the first repeat past the listed ones
    EXPECT_EQ(problem_detail_chinese(counted), "自第 54 行起另有 3 个键写了两次，未逐一列出");
}

TEST(Check, ThePlantedFaultsCoverEveryKind) {
    // This kind is put in by hand because its problem comes together with the listed ones, so it
    // cannot be an entry of the table; the test above covers it.
    std::set<ProblemKind> planted{ProblemKind::unlisted_duplicate_keys}, every;
    for (const PlantedFault& fault : planted_faults()) planted.insert(fault.kind);
    // The table of kinds is the full list, so a kind added there without a planted fault makes the
    // two sets differ and fails this test.
    for (const ProblemKindRow& row : problem_kind_table) every.insert(row.kind);
    EXPECT_EQ(planted, every);
}

}  // namespace
}  // namespace velmora
