// The description lookup of header mode: search order, first definition wins.
#include <gtest/gtest.h>

#include <fstream>

#include "scan/description_lookup.h"
#include "scan/syscfg_search.h"
#include "temp_dir.h"

namespace velmora {
namespace {

// Creates the missing parent folders first, since a file stream does not. The stream is a
// temporary, closed at the end of the statement, so the text is written out before a search
// starts.
void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(FindConfigDescriptions, AFilesOwnDefinitionsComeBeforeThoseBelowIt) {
    testing::TempDir dir;
    write(dir / "sub/deeper/syscfg.yml",
          "syscfg.defs:\n  X: {description: deeper, value: 3}\n  Y: {description: deeper}\n"
          "  Z: {description: deeper z, value: 0x10}\n");
    write(dir / "sub/syscfg.yml", "syscfg.defs:\n  X: {description: sub}\n  Y: {description: sub, value: yes}\n");
    // X is defined in three files and Y in two, and the one nearest the root has to win. The
    // literal block holds two lines; each line break becomes a space, the last one too, so the
    // expected description ends in a space.
    write(dir / "syscfg.yml",
          "syscfg.defs:\n  X:\n    description: |\n      root\n      text\n    value: '1'\n  PLAIN: 5\n");

    const auto descriptions = find_config_descriptions(dir.path());
    ASSERT_TRUE(descriptions.ok()) << descriptions.error();
    ASSERT_EQ(descriptions->size(), 3u);

    struct Expected {
        std::string name, description, default_text, file;
    };
    // Defaults appear as the YAML values they were read as: yes becomes True and 0x10 becomes 16.
    // The order is that of the search, a folder before its subfolder.
    const Expected expected[] = {
        {"X", "root text ", "1", "syscfg.yml"},
        {"Y", "sub", "True", "sub/syscfg.yml"},
        {"Z", "deeper z", "16", "sub/deeper/syscfg.yml"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& item = descriptions->items()[i];
        EXPECT_EQ(item.name, expected[i].name);
        EXPECT_EQ(item.description.description, expected[i].description);
        EXPECT_EQ(item.description.default_text, expected[i].default_text);
        EXPECT_EQ(item.description.file, expected[i].file);
        // Compares addresses: find must lead to the stored item itself, not to an equal copy.
        EXPECT_EQ(descriptions->find(expected[i].name), &item.description);
    }
    EXPECT_EQ(descriptions->find("PLAIN"), nullptr);  // not a definition
}

TEST(FindConfigDescriptions, TheResultIsTheSameOnAnyNumberOfThreads) {
    testing::TempDir dir;
    // SHARED stands in 60 files and OWN_0 to OWN_59 in one each, which gives the 61 names expected
    // below. File 5, for example, is group1/pkg5/syscfg.yml.
    for (int i = 0; i < 60; ++i) {
        const std::string directory = "group" + std::to_string(i % 4) + "/pkg" + std::to_string(i);
        write(dir / directory / "syscfg.yml", "syscfg.defs:\n  SHARED: {description: " + directory + "}\n  OWN_" +
                                                  std::to_string(i) + ": {value: " + std::to_string(i) + "}\n");
    }
    // The file search tells which file comes first, so the test need not assume how folders are
    // ordered; SHARED must come from that file.
    const auto first_file = find_syscfg_files(dir.path());
    ASSERT_TRUE(first_file.ok());
    const auto one = find_config_descriptions(dir.path(), 1);
    ASSERT_TRUE(one.ok());
    ASSERT_EQ(one->size(), 61u);
    EXPECT_EQ(one->items()[0].name, "SHARED");
    EXPECT_EQ(one->items()[0].description.file, first_file->front().string());
    for (const unsigned threads : {2u, 4u}) {
        const auto many = find_config_descriptions(dir.path(), threads);
        ASSERT_TRUE(many.ok());
        ASSERT_EQ(many->size(), one->size());
        // Comparing by index checks the order too, so threads finishing out of turn must not
        // change which SHARED wins or where it stands.
        for (std::size_t i = 0; i < one->size(); ++i) {
            EXPECT_EQ(many->items()[i].name, one->items()[i].name);
            EXPECT_EQ(many->items()[i].description.description, one->items()[i].description.description);
            EXPECT_EQ(many->items()[i].description.file, one->items()[i].description.file);
        }
    }
}

TEST(FindConfigDescriptions, FilesThatCannotBeReadArePassedOverSilently) {
    testing::TempDir dir;
    write(dir / "syscfg.yml", "syscfg.defs:\n");              // malformed
    write(dir / "a/syscfg.yml", "syscfg.defs: [unclosed\n");  // not YAML
    write(dir / "a/b/syscfg.yml", "other: 1\n");              // no definitions
    write(dir / "a/b/c/syscfg.yml", "syscfg.defs:\n  X: {value: 2}\n");
    const auto descriptions = find_config_descriptions(dir.path());
    ASSERT_TRUE(descriptions.ok()) << descriptions.error();
    ASSERT_EQ(descriptions->size(), 1u);
    EXPECT_EQ(descriptions->find("X")->default_text, "2");
    EXPECT_EQ(descriptions->find("X")->description, "");

    // A missing root is a success with no entries, not a failure.
    EXPECT_TRUE(find_config_descriptions(dir / "missing")->empty());
}

TEST(FindConfigDescriptions, FoldersTooDeepForTheSystemArePassedOver) {
    testing::TempDir dir;
    write(dir / "a/syscfg.yml", "syscfg.defs:\n  X: {value: 2}\n");
    // The over-long path joins the readable file under the same root, so the search has to step
    // over the one and still deliver X from the other.
    testing::make_too_long_path(dir.path());
    const auto descriptions = find_config_descriptions(dir.path());
    ASSERT_TRUE(descriptions.ok()) << descriptions.error();
    ASSERT_EQ(descriptions->size(), 1u);
    EXPECT_EQ(descriptions->find("X")->default_text, "2");
}

}  // namespace
}  // namespace velmora
