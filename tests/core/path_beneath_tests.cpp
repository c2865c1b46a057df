/*
 * Checks that reading or resolving a path relative to a root stays beneath that root, whatever
 * symbolic links lie on the way. A table of paths goes through read_file_beneath and
 * resolve_beneath over a tree full of links, and a second test reads one path while another thread
 * keeps swapping what stands there. Both tests run with let_kernel_open_beneath on and off, and
 * both modes must meet the same expectations. The switch stays as last set, so the tests turn it
 * back on at their end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/path_beneath.h"
#include "temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using velmora::testing::TempDir;

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A tree with every kind of link a real checkout has (packages reached under
// other names, a repository linked back to the project) and those a hostile
// one may hold, with a file outside it that must never be read.
struct LinkedTree {
    // Must stay ahead of the two paths below: members are initialised in order of declaration, and
    // both are built from it.
    TempDir dir;
    fs::path tree = dir / "tree";
    fs::path outside = dir / "outside";

    LinkedTree() {
        write_file(tree / "a/syscfg.yml", "A");
        write_file(tree / "libs/real/pkg.yml", "PKG");
        write_file(outside / "secret.yml", "SECRET");
        fs::create_directory_symlink("real", tree / "libs/alias");
        fs::create_directories(tree / "repos");
        // A relative target starts from the folder holding the link, so ".." from repos is the
        // tree itself, which makes a cycle.
        fs::create_directory_symlink("..", tree / "repos/self");
        fs::create_directory_symlink(".", tree / "l");
        fs::create_symlink("a/syscfg.yml", tree / "in_link.yml");
        fs::create_symlink(tree / "a/syscfg.yml", tree / "absolute_in.yml");
        fs::create_directories(tree / "climb");
        fs::create_symlink("../a/syscfg.yml", tree / "climb/up.yml");
        fs::create_symlink("../outside/secret.yml", tree / "out.yml");
        fs::create_symlink(outside / "secret.yml", tree / "absolute_out.yml");
        fs::create_directory_symlink("../../outside", tree / "a/leave");
        fs::create_symlink("nowhere.yml", tree / "dangling.yml");
        fs::create_symlink("loop.yml", tree / "loop.yml");
        // A folder and a FIFO lie inside the tree but have no file contents to give. A plain open
        // of a FIFO for reading waits for a writer, so a reader that did this would hang the test.
        fs::create_directories(tree / "a_directory");
        ::mkfifo((tree / "fifo").c_str(), 0600);
    }
};

TEST(ReadFileBeneath, FollowsLinksWithinTheTreeAndNeverLeavesIt) {
    const LinkedTree linked;
    using Kind = PathBeneath::Kind;
    struct Case {
        std::string relative;
        Kind kind;
        std::string bytes_or_failure;  // the bytes read, or a part of the failure
        std::string real;              // where it leads, for `inside`
    };
    // The order in which links and ".." are taken matters. In repos/self/../outside/secret.yml the
    // link leads to the tree, so ".." is the folder above it and the path leaves; cancelling
    // "self/.." as text would give repos/outside/secret.yml, which looks as if it were inside.
    const std::vector<Case> cases{
        {"a/syscfg.yml", Kind::inside, "A", "a/syscfg.yml"},
        {"./a//syscfg.yml", Kind::inside, "A", "a/syscfg.yml"},
        {"libs/alias/pkg.yml", Kind::inside, "PKG", "libs/real/pkg.yml"},
        {"repos/self/libs/real/pkg.yml", Kind::inside, "PKG", "libs/real/pkg.yml"},
        {"l/l/l/libs/alias/pkg.yml", Kind::inside, "PKG", "libs/real/pkg.yml"},
        {"in_link.yml", Kind::inside, "A", "a/syscfg.yml"},
        {"absolute_in.yml", Kind::inside, "A", "a/syscfg.yml"},
        {"climb/up.yml", Kind::inside, "A", "a/syscfg.yml"},
        {"a_directory", Kind::inside, "not a regular file", "a_directory"},
        {"fifo", Kind::inside, "not a regular file", "fifo"},
        {"out.yml", Kind::outside, "leads out of the scan directory", ""},
        {"absolute_out.yml", Kind::outside, "leads out of the scan directory", ""},
        {"a/leave/secret.yml", Kind::outside, "leads out of the scan directory", ""},
        {"repos/self/../outside/secret.yml", Kind::outside, "", ""},
        {"../outside/secret.yml", Kind::outside, "", ""},
        {(linked.outside / "secret.yml").string(), Kind::outside, "", ""},
        {"nothing.yml", Kind::missing, "No such file or directory", ""},
        {"dangling.yml", Kind::missing, "No such file or directory", ""},
        {"loop.yml", Kind::missing, "Too many levels of symbolic links", ""},
        {"a/syscfg.yml/below", Kind::missing, "Not a directory", ""},
    };
    for (const bool kernel : {true, false})
        for (const Case& one : cases) {
            SCOPED_TRACE(one.relative + (kernel ? "" : ", walked"));
            let_kernel_open_beneath(kernel);
            const FileBeneath file = read_file_beneath(linked.tree, one.relative);
            // The kind tells where the path leads, not whether it could be read: a_directory is
            // `inside` and still yields a failure instead of bytes.
            EXPECT_EQ(file.kind, one.kind);
            if (one.kind == Kind::inside && file.bytes)
                EXPECT_EQ(*file.bytes, one.bytes_or_failure);
            else
                EXPECT_THAT(file.bytes.error(), HasSubstr(one.bytes_or_failure));
            const PathBeneath path = resolve_beneath(linked.tree, one.relative);
            EXPECT_EQ(path.kind, one.kind);
            EXPECT_EQ(path.real, fs::path(one.real));
        }
    // Folders resolve too: a package is its real folder, whatever its name.
    EXPECT_EQ(resolve_beneath(linked.tree, "libs/alias").real, fs::path("libs/real"));
    EXPECT_EQ(resolve_beneath(linked.tree, "repos/self").real, fs::path(""));
    EXPECT_EQ(resolve_beneath(linked.tree, "repos/self").kind, PathBeneath::Kind::inside);
    let_kernel_open_beneath(true);
}

// A file swapped for a link to an outside file while it is being read: what
// is read is the file, or nothing, never the outside file. Looking the path
// up first and opening it again afterwards read the outside file a few times
// in a thousand.
TEST(ReadFileBeneath, AFileSwappedForALinkOutsideIsNeverReadThrough) {
    for (const bool kernel : {true, false}) {
        SCOPED_TRACE(kernel ? "opened by the kernel" : "walked");
        let_kernel_open_beneath(kernel);
        const LinkedTree linked;
        const fs::path file = linked.tree / "libs/x/syscfg.yml";
        write_file(file, "INSIDE");
        std::atomic<bool> done{false};
        std::thread swapper([&] {
            const fs::path regular = linked.tree / "libs/x/regular.tmp";
            const fs::path link = linked.tree / "libs/x/link.tmp";
            while (!done) {
                write_file(regular, "INSIDE");
                // Each version is made under a temporary name and renamed over the target. A
                // rename replaces the old entry in one step, so the reader meets either the file
                // or the link, not a gap or a half-written file.
                fs::rename(regular, file);
                fs::create_symlink(linked.outside / "secret.yml", link);
                fs::rename(link, file);
            }
        });
        int read_inside = 0;
        int read_outside = 0;
        for (int attempt = 0; attempt < 10000; ++attempt) {
            // A refusal is a fair result when the link is in place at that moment, so the loop
            // counts the two telling outcomes and lets other results pass.
            const FileBeneath read = read_file_beneath(linked.tree, "libs/x/syscfg.yml");
            if (read.bytes && *read.bytes == "SECRET") ++read_outside;
            if (read.kind == PathBeneath::Kind::inside && read.bytes && *read.bytes == "INSIDE") ++read_inside;
        }
        done = true;
        // The thread uses `linked`, `file` and `done` by reference, so it must have ended before
        // this round's scope closes.
        swapper.join();
        EXPECT_EQ(read_outside, 0);
        // Without this the test would also pass if each attempt were refused and nothing had been
        // read at all.
        EXPECT_GT(read_inside, 0);
    }
    let_kernel_open_beneath(true);
}

}  // namespace
}  // namespace velmora
