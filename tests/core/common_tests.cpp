#include <gtest/gtest.h>

#include "common/ascii_case.h"
#include "common/edit_distance.h"
#include "common/file_reading.h"
#include "common/file_writing.h"
#include "common/printable_text.h"
#include "common/text_file.h"
#include "common/utf8.h"
#include "temp_dir.h"

#include <filesystem>
#include <optional>

namespace velmora {
namespace {

// The bounded distance agrees with the full one up to the limit, and says
// "beyond" past it, whichever text is the longer.
TEST(EditDistance, BoundedAgreesWithTheFullTableWithinTheLimit) {
    const char* const words[] = {
        "",       "a",     "ab",          "ba",         "abc",     "value",       "vaule",         "valeu", "vlaue",
        "values", "lavue", "description", "descrition", "dscrptn", "descriptoin", "xdescriptionx", "type",  "state"};
    for (const char* a : words) {
        for (const char* b : words) {
            const std::size_t full = edit_distance(a, b);
            for (std::size_t limit : {0u, 1u, 2u, 3u}) {
                EXPECT_EQ(bounded_edit_distance(a, b, limit), std::min(full, limit + 1))
                    << a << " / " << b << " limit " << limit;
            }
        }
    }
}

struct Utf8Case {
    std::string bytes;
    std::optional<std::size_t> first_invalid;
};

// Patterns whose parts repeat, where a search that falls back too far or not
// far enough misses a match or reports a wrong place.
TEST(AsciiCaselessSearcher, FindsTheFirstMatchInEitherCase) {
    constexpr auto none = std::string_view::npos;
    const struct {
        std::string_view text, pattern;
        std::size_t at;
    } cases[] = {
        {"uart_baud", "BAUD", 5},
        {"aaab", "aab", 1},
        {"xabababac", "ABAC", 5},
        {"abcabd", "abd", 3},
        {"aabaabaaab", "aabaaab", 3},
        {"abab", "abab", 0},
        {"ababa", "abac", none},
        {"", "a", none},
        {"a", "", 0},
        {"ÄBc", "äbc", none},
        {"x_Ä_y", "_Ä_", 1},
        {"ab", "abc", none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsciiCaselessSearcher(c.pattern).find_in(c.text), c.at) << c.text << " / " << c.pattern;
}

TEST(Utf8, FindsTheFirstInvalidSequence) {
    const Utf8Case cases[] = {
        {"", std::nullopt},
        {"plain ascii", std::nullopt},
        {"必须 \xF0\x9F\x92\xA1", std::nullopt},     // CJK and a character outside the BMP
        {"ab\x80", 2},                                // lone continuation byte
        {"\xC0\xAF", 0},                              // overlong slash
        {"\xE0\x80\xAF", 0},                          // overlong, three bytes
        {"\xED\xA0\x80", 0},                          // surrogate
        {"\xF4\x90\x80\x80", 0},                      // above U+10FFFF
        {"ok\xE4\xB8", 2},                            // cut short at the end
        {"\xFF", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(find_invalid_utf8(c.bytes), c.first_invalid) << c.bytes;
}

// Whatever could end or redraw a line is escaped; everything else, Chinese,
// emoji and backslashes included, stays.
TEST(PrintableText, EscapesWhatCouldBreakALine) {
    const std::pair<std::string, std::string> cases[] = {
        {"src/app/syscfg.yml", "src/app/syscfg.yml"},
        {"应用/配置 😀\\x", "应用/配置 😀\\x"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("nul\0bel\a", 8), "nul\\x00bel\\x07"},
        {"esc\x1b[2K del\x7f", "esc\\x1b[2K del\\x7f"},
        {"line\u2028para\u2029next\u0085c1\u009f", "line\\u2028para\\u2029next\\u0085c1\\u009f"},
        {"latin \u00a0\u00e9", "latin \u00a0\u00e9"},
        {"bad \xff\xc3 end", "bad \\xff\\xc3 end"},
    };
    for (const auto& [text, printable] : cases) EXPECT_EQ(printable_text(text), printable) << text;
    EXPECT_EQ(quoted_path("dir/a\nwarning: x"), "'dir/a\\nwarning: x'");
}

TEST(LineEndings, CrLfAndLoneCrBecomeLf) {
    EXPECT_EQ(normalize_line_endings("a\r\nb\rc\n\r\n"), "a\nb\nc\n\n");
    EXPECT_EQ(normalize_line_endings("\r"), "\n");
}

TEST(TextFile, WritesExactlyAndReadsBack) {
    testing::TempDir dir;
    const auto path = dir / "out.txt";
    ASSERT_TRUE(write_text_file(path, "一\ntwo").ok());
    auto bytes = read_file_bytes(path);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(*bytes, to_platform_line_endings("一\ntwo"));
    // Nothing but the target is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(TextFile, AFailedWriteKeepsTheOldContent) {
    testing::TempDir dir;
    const auto path = dir / "settings.json";
    ASSERT_TRUE(write_text_file(path, "old").ok());
    set_write_failure_for_tests(true);
    const auto status = write_text_file(path, "new and longer");
    set_write_failure_for_tests(false);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find("settings.json"), std::string::npos);
    EXPECT_EQ(*read_file_bytes(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(TextFile, MissingFilesAndDirectoriesAreFailures) {
    testing::TempDir dir;
    EXPECT_FALSE(read_file_bytes(dir / "absent").ok());
    const auto status = write_text_file(dir / "no" / "such" / "dir.txt", "x");
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace velmora
