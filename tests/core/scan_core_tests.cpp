/*
 * Tests the scan for "syscfg.yml" files from the bottom up: ordering and shortening paths,
 * searching a directory tree, then reading the files found and listing those that have something
 * to show. The search and scan tests build a small tree in a TempDir and compare paths, counts and
 * statuses with fixed expectations or with another run. Several use more than one thread, since
 * sharing out the work must not change the result. Where YAML is beside the point,
 * count_from_content is passed as the reader, so a file's text directly sets its count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include "common/file_reading.h"
#include "definitions/config_definitions.h"
#include "scan/file_scan.h"
#include "scan/path_order.h"
#include "temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::TempDir;

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::vector<std::string> texts(const std::vector<fs::path>& paths) {
    std::vector<std::string> result;
    for (const auto& path : paths) result.push_back(path.generic_string());
    return result;
}

std::vector<std::string> found_in(const fs::path& root) {
    auto found = find_syscfg_files(root);
    // Records a failed search as a test failure but still returns a list, so the caller's own
    // checks can go on. An empty result that passes here therefore means a search that succeeded
    // and found nothing.
    EXPECT_TRUE(found.ok()) << (found.ok() ? "" : found.error());
    return found.ok() ? texts(*found) : std::vector<std::string>{};
}

// A file's "count" is the number written in it, so no YAML is involved.
FileSettings count_from_content(std::string_view bytes) {
    // std::stoul throws on text without a leading number, so empty files are answered first. It
    // stops at the first character that is not a digit: "3 d8" counts as 3, which lets a test add
    // a unique mark after the number.
    if (bytes.empty()) return {};
    return {std::stoul(std::string(bytes)), {}, {}};
}

TEST(PathOrder, SortsComponentByComponent) {
    std::vector<fs::path> paths{"apps-ext/syscfg.yml", "apps/syscfg.yml", "b/syscfg.yml", "syscfg.yml",
                                "B/syscfg.yml",        "a/b/syscfg.yml",  "a/syscfg.yml", "apps/x/syscfg.yml"};
    // Whole components are compared, not the joined text. As plain strings "apps-ext/" would sort
    // before "apps/", because '-' comes before '/'; by component "apps" is the shorter name and
    // comes first. Capitals precede small letters, and "a/b/syscfg.yml" precedes "a/syscfg.yml"
    // because "b" is less than "syscfg.yml".
    sort_paths(paths);
    EXPECT_THAT(texts(paths), ElementsAre("B/syscfg.yml", "a/b/syscfg.yml", "a/syscfg.yml", "apps/syscfg.yml",
                                          "apps/x/syscfg.yml", "apps-ext/syscfg.yml", "b/syscfg.yml", "syscfg.yml"));
}

TEST(PathOrder, CommonPrefixAndShownPaths) {
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::string> shown;
    };
    // The first pair shares the folders a and b, which are cut from what is shown. A file at the
    // root shares no folder with the others, so the second row keeps its paths whole, and so does
    // the third, where Apps and apps differ in case. A path on its own is shown as ".".
    const Case cases[] = {
        {{"a/b/x/syscfg.yml", "a/b/y/z/syscfg.yml"}, {"x/syscfg.yml", "y/z/syscfg.yml"}},
        {{"a/b/x/syscfg.yml", "a/b/y/z/syscfg.yml", "syscfg.yml"},
         {"a/b/x/syscfg.yml", "a/b/y/z/syscfg.yml", "syscfg.yml"}},
        {{"Apps/x/syscfg.yml", "apps/y/syscfg.yml"}, {"Apps/x/syscfg.yml", "apps/y/syscfg.yml"}},
        {{"only/one/syscfg.yml"}, {"."}},
        {{"a/syscfg.yml", "a/b/syscfg.yml"}, {"syscfg.yml", "b/syscfg.yml"}},
    };
    for (const auto& c : cases) {
        const auto prefix = common_path_prefix(c.paths);
        std::vector<std::string> shown;
        for (const auto& path : c.paths) shown.push_back(shown_path(path, prefix));
        EXPECT_EQ(shown, c.shown) << c.paths.front();
    }
    EXPECT_THAT(*common_path_prefix({"a/b/x/syscfg.yml", "a/b/y/z/syscfg.yml"}), ElementsAre("a", "b"));
    EXPECT_EQ(common_path_prefix({}), std::nullopt);
}

TEST(ConfigSearch, FindsEveryFileDepthFirstWithoutFollowingDirectoryLinks) {
    TempDir dir;
    const auto root = dir / "tree";
    write_file(root / "syscfg.yml", "1");
    write_file(root / "a/b/syscfg.yml", "1");
    write_file(root / ".hidden/syscfg.yml", "1");
    write_file(root / "elsewhere/syscfg.yml", "1");
    write_file(root / "target.txt", "1");
    write_file(root / "upper/SYSCFG.YML", "1");  // another name where names keep case
    // A directory that bears the file's name is reported like a file and is also searched, so this
    // tree gives two paths.
    fs::create_directories(root / "dir_named/syscfg.yml/inner");
    write_file(root / "dir_named/syscfg.yml/inner/syscfg.yml", "1");
    fs::create_directories(root / "linked_file");
    // A link to a file counts by its own name, whatever its target is called, while the dangling
    // link below is left out.
    fs::create_symlink("../target.txt", root / "linked_file/syscfg.yml");
    fs::create_directories(root / "dangling");
    fs::create_symlink("../missing.txt", root / "dangling/syscfg.yml");
    // If this link were followed, the file in elsewhere would turn up a second time as
    // link_to_dir/syscfg.yml.
    fs::create_directory_symlink(root / "elsewhere", root / "link_to_dir");

    auto found = found_in(root);
    EXPECT_EQ(found.front(), "syscfg.yml");  // the root's own file comes first
    std::sort(found.begin(), found.end());
    EXPECT_THAT(found, ElementsAre(".hidden/syscfg.yml", "a/b/syscfg.yml", "dir_named/syscfg.yml",
                                   "dir_named/syscfg.yml/inner/syscfg.yml", "elsewhere/syscfg.yml",
                                   "linked_file/syscfg.yml", "syscfg.yml"));
}

TEST(ConfigSearch, AMissingOrFileRootGivesNothing) {
    TempDir dir;
    write_file(dir / "file", "x");
    // found_in also expects success, so a root that is absent or is a file must give an empty
    // list, not an error.
    EXPECT_THAT(found_in(dir / "absent"), IsEmpty());
    EXPECT_THAT(found_in(dir / "file"), IsEmpty());
}

TEST(ConfigSearch, ADirectoryRemovedBeforeItIsEnteredFailsTheSearch) {
    TempDir dir;
    write_file(dir / "a/syscfg.yml", "1");
    write_file(dir / "doomed/x/syscfg.yml", "1");
    // The hook runs after a folder's entries are read and before its subfolders are entered.
    // Removing doomed at that point leaves the search with a name it has seen but can no longer
    // open, which is an error, unlike a missing root.
    const auto found = find_syscfg_files(dir.path(), {.after_listing = [&](const fs::path& listed) {
                                             if (listed == dir.path()) fs::remove_all(dir / "doomed");
                                         }});
    ASSERT_FALSE(found.ok());
    EXPECT_THAT(found.error(), ::testing::HasSubstr("doomed"));
}

// The subtrees are shared out among threads; the order of the paths and the
// failure reported must be those of the search on one thread.
TEST(ConfigSearch, ManyThreadsFindTheSamePathsAndTheSameFirstFailure) {
    TempDir dir;
    const auto root = dir / "tree";
    for (const char* top : {"b", "a", "c", "d"})
        for (const char* middle : {"2", "1", "3"})
            for (const char* leaf : {"y", "x"}) write_file(root / top / middle / leaf / "syscfg.yml", "1");
    write_file(root / "a/syscfg.yml", "1");
    write_file(root / "c/1/deeper/still/syscfg.yml", "1");
    const auto one_thread = find_syscfg_files(root, {.threads = 1});
    ASSERT_TRUE(one_thread.ok());
    // Four tops, three middles and two leaves make 24 files, and the two written separately make
    // 26.
    EXPECT_EQ(one_thread->size(), 26u);
    for (const unsigned threads : {2u, 3u, 8u}) {
        const auto shared = find_syscfg_files(root, {.threads = threads});
        ASSERT_TRUE(shared.ok());
        EXPECT_EQ(texts(*shared), texts(*one_thread)) << threads << " threads";
    }

    // Two directories vanish, one at the top and one deep down, each once its
    // parent is listed: every thread count names the one that the
    // depth-first order meets first.
    const auto first_failure = [&](unsigned threads) {
        // An earlier call has removed both folders, so they are put back first; otherwise a later
        // thread count would have nothing to lose and report no failure.
        write_file(root / "b/2/y/syscfg.yml", "1");
        write_file(root / "d/syscfg.yml", "1");
        const auto found = find_syscfg_files(root, {threads, [&](const fs::path& listed) {
                                                        if (listed == root) fs::remove_all(root / "d");
                                                        if (listed == root / "b/2") fs::remove_all(root / "b/2/y");
                                                    }});
        return found.ok() ? std::string("no failure") : found.error();
    };
    // Which of the two comes first depends on the file system's listing order.
    const std::string expected = first_failure(1);
    EXPECT_THAT(expected, ::testing::AnyOf(::testing::HasSubstr("b/2/y"), ::testing::HasSubstr("'" + (root / "d").string())));
    for (const unsigned threads : {2u, 3u}) EXPECT_EQ(first_failure(threads), expected) << threads << " threads";
}

// Root may read everything, so the refusals are tried by a child process that
// has given up its privileges.
TEST(ConfigSearch, DirectoriesAndNamesRefusedByPermissionsArePassedOver) {
    TempDir dir;
    const auto root = dir / "tree";
    write_file(root / "open/syscfg.yml", "1");
    write_file(root / "unlistable/syscfg.yml", "1");
    write_file(root / "unsearchable/syscfg.yml", "1");
    write_file(root / "unreadable/syscfg.yml", "1");  // may be searched, not listed: its file is still found
    // When the test runs as root the child becomes another user, who must be able to pass through
    // the temporary folder to reach the tree.
    fs::permissions(dir.path(), fs::perms::all);
    // On a folder the execute bit allows looking up a known name and the read bit allows listing.
    // With execute alone the file can still be found by asking for its name; with read alone, as
    // in unsearchable, names can be listed but not reached.
    fs::permissions(root / "unreadable", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(root / "unlistable", fs::perms::none);
    fs::permissions(root / "unsearchable", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        // The group goes first, because a process that has given up root may no longer change it.
        // The exit codes tell the parent which step failed, and _exit ends the child without
        // running the clean-up of objects it shares by copy with the parent.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        if (access((root / "unlistable").c_str(), R_OK) == 0) _exit(4);  // the refusal must be real
        std::string report;
        for (const unsigned threads : {1u, 3u}) {
            const auto found = find_syscfg_files(root, {.threads = threads});
            if (!found.ok()) report += "failure: " + found.error();
            if (found.ok())
                for (const auto& path : *found) report += path.generic_string() + "\n";
        }
        (void)!write(channel[1], report.data(), report.size());
        _exit(0);
    }
    // The parent's copy of the write end must be closed, or the read loop below would wait forever
    // for an end of file. Reading comes before waitpid so that a child with a full pipe cannot
    // block.
    close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Access is restored before the assertions, which may return early, so that the tree can be
    // removed in either case.
    fs::permissions(root / "unlistable", fs::perms::all);
    fs::permissions(root / "unsearchable", fs::perms::all);
    fs::permissions(root / "unreadable", fs::perms::all);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::multiset<std::string> lines;
    // Each path is expected twice, once per thread count. The multiset keeps duplicates and sorts
    // them, so the directories' listing order does not matter.
    for (std::size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos; start = end + 1)
        lines.insert(report.substr(start, end - start));
    EXPECT_THAT(lines, ElementsAre("open/syscfg.yml", "open/syscfg.yml", "unreadable/syscfg.yml", "unreadable/syscfg.yml"))
        << report;
}

TEST(FileScan, ListsFilesWithSettingsInOrderAndCountsEveryFoundPath) {
    TempDir dir;
    write_file(dir / "b/syscfg.yml", "2");
    write_file(dir / "a/syscfg.yml", "0");
    write_file(dir / "apps-ext/syscfg.yml", "5");
    write_file(dir / "apps/syscfg.yml", "3");
    // One status is a text the scan knows, the other a number, which leaves b unset. The file in a
    // holds "0": it is counted in the total of 4 but is not among the 3 files listed.
    const Json statuses = Json::parse(R"({"apps/syscfg.yml": "必须", "b/syscfg.yml": 7})");
    auto result = scan_syscfg_files(dir.path(), statuses, {.read_file = count_from_content});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->total, 4u);
    ASSERT_EQ(result->files.size(), 3u);
    EXPECT_EQ(result->files[0].rel_path, "apps/syscfg.yml");
    EXPECT_EQ(result->files[0].status, FileStatus::required);
    EXPECT_EQ(result->files[0].config_count, 3u);
    EXPECT_EQ(result->files[1].rel_path, "apps-ext/syscfg.yml");
    EXPECT_EQ(result->files[1].status, FileStatus::unset);
    EXPECT_EQ(result->files[1].file_name, "syscfg.yml");
    EXPECT_EQ(result->files[2].status, FileStatus::unset);  // a stored text that names no status
}

// Boards, apps and targets often define nothing of their own: they are listed
// for the values they set, or for settings they define under a condition
// only, by the counting scan and by the one that builds the find index alike.
TEST(FileScan, PackagesWithoutSettingsOfTheirOwnAreListedForWhatTheySet) {
    TempDir dir;
    write_file(
        dir / "hw/bsp/dk/syscfg.yml",
        "# Pins of the board.\nsyscfg.vals:\n    UART_0_PIN_TX: 6\n    UART_0_PIN_RX: 8\n    SPI_0_PIN_SCK: 23\n");
    write_file(dir / "hw/mcu/nrf52/syscfg.yml",
               "syscfg.defs:\n    UART_0_PIN_TX:\n        value: -1\n    UART_0_PIN_RX:\n        value: -1\n"
               "syscfg.vals:\n    OS_TICKS_PER_SEC: 128\n");
    write_file(dir / "apps/blinky/syscfg.yml", "syscfg.defs:\n\nsyscfg.vals:\n    SHELL_TASK: 1\n    LOG_LEVEL: 0\n");
    write_file(dir / "targets/blinky_dk/syscfg.yml", "syscfg.vals.OS_DEBUG:\n    LOG_LEVEL: 0\n");
    write_file(dir / "sys/debug/syscfg.yml", "syscfg.defs.OS_DEBUG:\n    DEBUG_LEVEL:\n        value: 1\n");
    // Neither settings nor values, or definitions every reader refuses.
    write_file(dir / "lib/comments/syscfg.yml", "# nothing yet\n");
    write_file(dir / "lib/restricted/syscfg.yml", "syscfg.restrictions:\n    - '!OS_DEBUG'\n");
    write_file(dir / "lib/empty_blocks/syscfg.yml", "syscfg.defs:\nsyscfg.vals:\nsyscfg.vals.X: {}\n");
    // The list under "syscfg.defs" rules out the whole file, even though its value block alone
    // would have been enough to list it.
    write_file(dir / "lib/malformed/syscfg.yml", "syscfg.defs: [A]\nsyscfg.vals:\n    A: 1\n");
    for (const bool find_index : {false, true}) {
        const auto result = scan_syscfg_files(dir.path(), Json::object(), {.find_index = find_index});
        ASSERT_TRUE(result.ok());
        // Five files are listed and four are passed over, yet all nine count as found. The pairs
        // below are settings and values; sys/debug is listed at 0/0 because its one definition is
        // conditional and enters neither count.
        EXPECT_EQ(result->total, 9u);
        std::vector<std::string> listed;
        for (const FileInfo& file : result->files)
            listed.push_back(file.rel_path + " " + std::to_string(file.config_count) + "/" +
                             std::to_string(file.value_count));
        EXPECT_THAT(listed,
                    ElementsAre("apps/blinky/syscfg.yml 0/2", "hw/bsp/dk/syscfg.yml 0/3", "hw/mcu/nrf52/syscfg.yml 2/1",
                                "sys/debug/syscfg.yml 0/0", "targets/blinky_dk/syscfg.yml 0/1"));
    }
}

TEST(FileScan, ReportsProgressAtEveryTenthAndTheLastPath) {
    // The last path is reported even when it is not a tenth, as in 25/25 and 7/7, but just once
    // when it is both, as in 10/10. With no files there is no call.
    for (const auto& [files, expected] : std::vector<std::pair<int, std::vector<std::string>>>{
             {25, {"10/25", "20/25", "25/25"}}, {7, {"7/7"}}, {10, {"10/10"}}, {0, {}}}) {
        TempDir dir;
        for (int i = 0; i < files; ++i) write_file(dir / ("d" + std::to_string(i)) / "syscfg.yml", i % 2 ? "1" : "0");
        std::vector<std::string> progress;
        ScanOptions options;
        options.threads = 3;
        options.read_file = count_from_content;
        options.progress = [&](std::size_t index, std::size_t total) {
            // There is no lock here although three threads are asked for: the test relies on
            // progress calls that come in order and do not overlap.
            progress.push_back(std::to_string(index) + "/" + std::to_string(total));
        };
        const auto result = scan_syscfg_files(dir.path(), Json::object(), options);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(progress, expected) << files;
        EXPECT_EQ(result->files.size(), static_cast<std::size_t>(files / 2));
    }
}

TEST(FileScan, ManyThreadsGiveWhatOneThreadGivesAndReadEachFileOnce) {
    TempDir dir;
    for (int i = 0; i < 300; ++i)
        write_file(dir / ("g" + std::to_string(i % 7)) / ("d" + std::to_string(i)) / "syscfg.yml",
                   std::to_string(i % 5) + " d" + std::to_string(i));
    std::mutex mutex;
    std::multiset<std::string> reads;
    const ReadSettings counting = [&](std::string_view bytes) {
        {
            std::lock_guard lock(mutex);
            reads.insert(std::string(bytes));
        }
        return count_from_content(bytes);
    };
    ScanOptions parallel;
    parallel.threads = 4;
    parallel.read_file = counting;
    const auto many = scan_syscfg_files(dir.path(), Json::object(), parallel);
    ASSERT_TRUE(many.ok());
    EXPECT_EQ(reads.size(), 300u);
    // Both checks are needed: one file read twice and another missed would still make 300 reads,
    // but only 299 different texts.
    EXPECT_EQ(std::set<std::string>(reads.begin(), reads.end()).size(), 300u);

    const auto one = scan_syscfg_files(dir.path(), Json::object(), {.read_file = count_from_content});
    ASSERT_TRUE(one.ok());
    ASSERT_EQ(many->files.size(), one->files.size());
    for (std::size_t i = 0; i < one->files.size(); ++i) {
        EXPECT_EQ(many->files[i].rel_path, one->files[i].rel_path);
        EXPECT_EQ(many->files[i].config_count, one->files[i].config_count);
    }
}

}  // namespace
}  // namespace velmora
