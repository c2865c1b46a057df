// Header mode's pipeline: a header loaded into rows with descriptions looked
// up below each root in turn, and edited rows rendered into a header again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "header/header_file.h"
#include "header/header_mode.h"
#include "real_tree.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::write_tree_file;

// A working directory and a scan directory beside it: COUNT is defined in
// both (differently), MCU only below the scan directory, ORPHAN nowhere.
struct TwoRoots {
    testing::TempDir dir;
    std::filesystem::path work = dir / "work";
    std::filesystem::path scan = dir / "project";

    TwoRoots() {
        write_tree_file(work / "app/syscfg.yml",
                        "syscfg.defs:\n    COUNT:\n        description: 'Here.'\n        value: 8\n");
        write_tree_file(scan / "hw/mcu/syscfg.yml",
                        "syscfg.defs:\n"
                        "    COUNT:\n        description: 'There.'\n        value: label\n"
                        "    MCU:\n        description: 'The chip.'\n        value: a1\n        choices: a1,b2\n");
        write_tree_file(dir / "in.h",
                        "#define MYNEWT_VAL_COUNT (12)\n#define MYNEWT_VAL_MCU (b2)\n"
                        "#define MYNEWT_VAL_ORPHAN \"x\"\n");
    }
};

std::string description_of(const LoadedHeader& loaded, const std::string& name) {
    const ConfigDescription* found = loaded.descriptions.find(name);
    return found ? found->description : "(none)";
}

TEST(LoadHeaderRows, LooksNamesUpBelowEachRootInTurnAndTheFirstDescriptionWins) {
    TwoRoots roots;
    const std::vector<std::filesystem::path> both{roots.work, roots.scan};
    int started = 0;
    const auto loaded = load_header_rows(roots.dir / "in.h", both, [&] { ++started; });
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(started, 1);
    ASSERT_EQ(loaded->rows.size(), 3u);
    EXPECT_EQ(loaded->rows[0].default_text, "8");
    EXPECT_EQ(description_of(*loaded, "COUNT"), "Here.");
    // Found only below the second root, with its definition's rules.
    EXPECT_TRUE(loaded->rows[1].defined);
    EXPECT_EQ(loaded->descriptions.find("MCU")->rules.choices, (std::vector<std::string>{"a1", "b2"}));
    EXPECT_EQ(description_of(*loaded, "MCU"), "The chip.");
    EXPECT_FALSE(loaded->rows[2].defined);
    EXPECT_EQ(loaded->rows[2].override_text, "x");
    EXPECT_EQ(loaded->descriptions.size(), 2u);  // only the header's own settings are kept

    // Without the second root MCU stays undescribed; a second root that cannot
    // be searched leaves it so too.
    for (const std::vector<std::filesystem::path>& only_work :
         {std::vector{roots.work}, std::vector{roots.work, roots.dir / "missing"}}) {
        const auto alone = load_header_rows(roots.dir / "in.h", only_work);
        ASSERT_TRUE(alone.ok()) << alone.error();
        EXPECT_FALSE(alone->rows[1].defined) << only_work.back();
        EXPECT_EQ(alone->descriptions.size(), 1u) << only_work.back();
    }
}

TEST(LoadHeaderRows, AnUnreadableHeaderFailsAndOneWithoutSettingsGivesNoRows) {
    TwoRoots roots;
    const std::vector<std::filesystem::path> work{roots.work};
    bool started = false;
    const auto missing = load_header_rows(roots.dir / "missing.h", work, [&] { started = true; });
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), read_header_text(roots.dir / "missing.h").error());  // the read's own words

    write_tree_file(roots.dir / "none.h", "#define OTHER 1\n");
    const auto none = load_header_rows(roots.dir / "none.h", work, [&] { started = true; });
    ASSERT_TRUE(none.ok()) << none.error();
    EXPECT_TRUE(none->rows.empty());
    EXPECT_FALSE(started);  // nothing to look up
}

TEST(HeaderLookupRoots, TheWorkingDirectoryThenTheScanDirectoryWhenGiven) {
    const auto here = std::filesystem::current_path();
    EXPECT_EQ(*header_lookup_roots(), std::vector{here});
    EXPECT_EQ(*header_lookup_roots("/elsewhere"), (std::vector<std::filesystem::path>{here, "/elsewhere"}));
}

// Saving renders the rows as header_entries_from_rows writes them and names
// what a header cannot hold instead of writing it.
TEST(RenderHeaderRows, WritesTheLoadedRowsAndListsTheUnwritable) {
    TwoRoots roots;
    const std::vector<std::filesystem::path> both{roots.work, roots.scan};
    auto loaded = load_header_rows(roots.dir / "in.h", both);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    auto rows = loaded->rows;
    rows.push_back({.name = "BAD NAME", .override_text = "1"});
    const RenderedHeader firmware = render_header_rows(rows, HeaderForm::firmware);
    EXPECT_EQ(firmware.text, generate_header_content(header_entries_from_rows(loaded->rows, HeaderForm::firmware),
                                                     HeaderForm::firmware));
    // MCU's definition was only looked up, not built: no choice macros.
    EXPECT_EQ(firmware.text.find("MYNEWT_VAL_MCU__"), std::string::npos);
    ASSERT_EQ(firmware.unwritable.size(), 1u);
    EXPECT_EQ(firmware.unwritable[0].shown_name, "BAD NAME");
    EXPECT_NE(render_header_rows(rows, HeaderForm::classic).text.find("#define MYNEWT_VAL_ORPHAN \"x\""),
              std::string::npos);
    // Rows handed over whole (resave) render the same, in both forms.
    for (const HeaderForm form : {HeaderForm::firmware, HeaderForm::classic}) {
        const RenderedHeader kept = render_header_rows(rows, form);
        const RenderedHeader taken = render_header_rows(std::vector<HeaderRow>(rows), form);
        EXPECT_EQ(taken.text, kept.text);
        EXPECT_EQ(taken.unwritable, kept.unwritable);
    }
}

// take_choice_macros: which X__c macros are choices of X and which stay settings.
TEST(TakeChoiceMacros, OnlyZeroOrOneMacrosOfADefinedSettingAreChoices) {
    HeaderSettings header = parse_header_content(
        "#define MYNEWT_VAL_MCU (a1)\n"
        "#define MYNEWT_VAL_MCU__a1 (1)\n"
        "#define MYNEWT_VAL_MCU__b2 0\n"
        "#define MYNEWT_VAL_MCU__c3 (5)\n"    // no flag: a setting
        "#define MYNEWT_VAL_MCU__d4 \"0\"\n"  // a string: a setting
        "#define MYNEWT_VAL_GONE__a (1)\n"    // GONE is not defined here
        "#define MYNEWT_VAL_MCU_PIN (3)\n"
        "#define MYNEWT_VAL_MCU_PIN__x__y (1)\n"  // the longest defined name owns it
        "#define MYNEWT_VAL_MCU__a1__z (0)\n");   // its owner is a choice macro: a setting
    const HeaderChoiceSets choices = take_choice_macros(header);
    EXPECT_EQ(choices, (HeaderChoiceSets{{"MCU", {"a1", "b2"}}, {"MCU_PIN", {"x__y"}}}));
    std::vector<std::string> names;
    for (const HeaderSetting& setting : header) names.push_back(setting.name);
    EXPECT_EQ(names, (std::vector<std::string>{"MCU", "MCU__c3", "MCU__d4", "GONE__a", "MCU_PIN", "MCU__a1__z"}));
}

// The system C compiler, found on PATH.
std::filesystem::path c_compiler() {
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
    for (std::string directory; std::getline(path, directory, ':');)
        if (std::filesystem::exists(std::filesystem::path(directory) / "cc"))
            return std::filesystem::path(directory) / "cc";
    return {};
}

// The checks the firmware's code makes: each choice macro says whether it
// names the setting's value, and the value is the one edited.
constexpr std::string_view choice_check = R"(#include "saved.h"
enum chips { nrf52810 = 10, nrf52832 = 32, nrf52840 = 40 };
_Static_assert(MYNEWT_VAL(MCU_TARGET) == nrf52840, "MCU_TARGET is not the value set");
#if !MYNEWT_VAL_CHOICE(MCU_TARGET, nrf52840) || MYNEWT_VAL_CHOICE(MCU_TARGET, nrf52832) || MYNEWT_VAL_CHOICE(MCU_TARGET, nrf52810)
#error "MCU_TARGET's choice macros contradict its value"
#endif
#if !MYNEWT_VAL_CHOICE(LFCLK_SOURCE, LFXO) || MYNEWT_VAL_CHOICE(LFCLK_SOURCE, LFRC) || MYNEWT_VAL_CHOICE(LFCLK_SOURCE, LFSYNTH)
#error "LFCLK_SOURCE's choice macros contradict its value"
#endif
#if !MYNEWT_VAL_CHOICE(TRACE_MODE, default) || MYNEWT_VAL_CHOICE(TRACE_MODE, enable)
#error "TRACE_MODE's choice macros contradict its value"
#endif
#if MYNEWT_VAL(LOG_LEVEL) != 3 || MYNEWT_VAL(MCU_TARGET_REV) != 2
#error "values lost"
#endif
)";

// A header the firmware's build wrote, loaded inside the tree of its
// definitions, its choice setting and another edited, saved in either form:
// the choice macros are no rows, follow their setting, and agree with the
// edited value where the firmware's code tests them.
TEST(HeaderChoiceMacros, FollowTheirSettingAndItsEditedValueInBothForms) {
    const std::filesystem::path compiler = c_compiler();
    ASSERT_FALSE(compiler.empty()) << "no C compiler 'cc' on PATH";
    testing::TempDir dir;
    const std::filesystem::path fixtures(VELMORA_FIXTURES);
    std::filesystem::create_directories(dir / "hw/mcu");
    std::filesystem::copy_file(fixtures / "firmware/syscfg.yml", dir / "hw/mcu/syscfg.yml");
    const std::vector<std::filesystem::path> roots{dir.path()};
    auto loaded = load_header_rows(fixtures / "firmware/syscfg.h", roots);
    ASSERT_TRUE(loaded.ok()) << loaded.error();

    std::map<std::string, HeaderRow*> rows;
    for (HeaderRow& row : loaded->rows) rows[row.name] = &row;
    EXPECT_EQ(rows.size(), 10u);  // none for the nine choice macros
    for (const auto& [name, row] : rows) EXPECT_EQ(name.find("__"), std::string::npos) << name;
    ASSERT_TRUE(rows.contains("MCU_TARGET") && rows.contains("LOG_LEVEL"));
    EXPECT_EQ(rows["MCU_TARGET"]->header_choices, (std::vector<std::string>{"nrf52810", "nrf52832", "nrf52840"}));
    rows["MCU_TARGET"]->override_text = "nrf52840";
    rows["LOG_LEVEL"]->override_text = "3";

    for (const HeaderForm form : {HeaderForm::classic, HeaderForm::firmware}) {
        SCOPED_TRACE(form == HeaderForm::classic ? "classic" : "firmware");
        const std::string text = render_header_rows(loaded->rows, form).text;
        // Right after the setting, before MCU_TARGET_REV, which the names' order puts between.
        EXPECT_NE(text.find("#define MYNEWT_VAL_MCU_TARGET (nrf52840)\n#endif\n\n"
                            "#ifndef MYNEWT_VAL_MCU_TARGET__nrf52810\n#define MYNEWT_VAL_MCU_TARGET__nrf52810 (0)\n"),
                  std::string::npos)
            << text;
        testing::write_tree_file(dir / "saved.h", text);
        testing::write_tree_file(dir / "check.c", std::string(choice_check));
        const auto compiled =
            testing::run_program(compiler.string(), {"-fsyntax-only", "-std=c11", "check.c"}, dir.path());
        EXPECT_TRUE(compiled.exited && compiled.status == 0) << compiled.describe() << text;
    }
}

// MCU_TARGET defined twice: by the working directory's own syscfg.yml, which
// the lookup meets first (another chip family's package), and by the
// package the build is made of. Only the build gives choice macros, and only
// to a setting the header gave none.
TEST(HeaderChoiceMacros, ComeFromTheBuildNeverFromTheLookupsOtherPackage) {
    testing::TempDir dir;
    write_tree_file(dir / "syscfg.yml",
                    "syscfg.defs:\n    MCU_TARGET:\n        description: 'Other family.'\n"
                    "        value: DA14691\n        choices: DA14691,DA14695\n");
    std::filesystem::create_directories(dir / "hw/mcu/nordic");
    std::filesystem::copy_file(std::filesystem::path(VELMORA_FIXTURES) / "firmware/syscfg.yml",
                               dir / "hw/mcu/nordic/syscfg.yml");
    write_tree_file(dir / "in.h",
                    "#define MYNEWT_VAL_MCU_TARGET (nrf52840)\n#define MYNEWT_VAL_TRACE_MODE (enable)\n"
                    "#define MYNEWT_VAL_TRACE_MODE__enable (1)\n");
    const std::vector<std::filesystem::path> roots{dir.path()};
    const auto loaded = load_header_rows(dir / "in.h", roots);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded->descriptions.find("MCU_TARGET")->description, "Other family.");  // the lookup's, for the table

    const auto without_build = render_header_rows(loaded->rows, HeaderForm::firmware).text;
    EXPECT_EQ(without_build.find("MCU_TARGET__"), std::string::npos) << without_build;

    Json file_status = Json::object();
    file_status["hw/mcu/nordic/syscfg.yml"] = "必须";
    const auto build = model_chosen_build(dir.path(), file_status, Json::object());
    ASSERT_TRUE(build.ok()) << build.error();
    for (const HeaderForm form : {HeaderForm::firmware, HeaderForm::classic}) {
        const std::string text = render_header_rows(loaded->rows, form, &build->model).text;
        EXPECT_EQ(text.find("DA14691"), std::string::npos) << text;
        // The build's choices in the firmware form only; TRACE_MODE keeps the
        // header's one macro, not the build's three.
        const bool firmware = form == HeaderForm::firmware;
        EXPECT_EQ(text.find("#define MYNEWT_VAL_MCU_TARGET__nrf52840 (1)\n") != std::string::npos, firmware) << text;
        EXPECT_EQ(text.find("#define MYNEWT_VAL_MCU_TARGET__nrf52810 (0)\n") != std::string::npos, firmware) << text;
        EXPECT_NE(text.find("#define MYNEWT_VAL_TRACE_MODE__enable (1)\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("TRACE_MODE__disable"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace velmora
