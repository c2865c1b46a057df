// Header mode's pipeline: a header loaded into rows with descriptions looked
// up below each root in turn, and edited rows rendered into a header again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
    EXPECT_EQ(loaded->rows[1].choices, (std::vector<std::string>{"a1", "b2"}));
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
    EXPECT_NE(firmware.text.find("#define MYNEWT_VAL_MCU__b2 (1)"), std::string::npos);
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

}  // namespace
}  // namespace velmora
