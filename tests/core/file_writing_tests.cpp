// The one writer of every output, on every kind of target it can meet.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "child_process.h"
#include "common/file_reading.h"
#include "common/file_writing.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::run_in_child;
using testing::TempDir;

// Drives write_file_bytes against real files, links, devices, FIFOs and directories made in
// temporary directories, then inspects what is left on disk. A table feeds one test: a case builds
// its target, write_as does the write in this process or in an unprivileged child, and the case's
// check looks at bytes, kind, mode or leftover entries. Tests that need a reader, a full file
// system or racing writers have their own setup. Child processes cannot record expectations in the
// parent, so they report through standard output and exit status, which the parent then checks.
constexpr std::string_view new_bytes = "#define NEW 1\n";

// The mode is set by chmod after the stream has closed, because the umask would trim a mode given
// at creation and a 0444 file must be filled before it loses its write bit. A failed assertion
// leaves only this helper, not its caller.
void put(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// Follows links. A file that cannot be opened reads as empty, so a comparison with non-empty bytes
// fails instead of throwing.
std::string bytes_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct stat lstat_of(const std::filesystem::path& path) {
    // Zeroed first, so that after a failed lstat the kind checks such as S_ISREG are false too.
    // lstat reports a link itself, which is how the checks see that a link was not replaced by a
    // file.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The iterator skips "." and "..", so a directory holding just the target counts 1 and a forgotten
// temporary file makes it 2.
std::size_t entries_in(const std::filesystem::path& directory) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(directory), {}));
}

mode_t process_umask() {
    // The umask can be read only by setting it, so it is set to 0 and put back at once. It belongs
    // to the whole process: a file created by another thread in between would miss the mask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

enum class WrittenBy { this_process, unprivileged_child };

// One target: how it is made, who writes it, and what must hold afterwards.
// `check` gets the directory, the written path and the writer's error ("" on success).
struct WriterCase {
    const char* name;
    // Returns the path handed to the writer, which need not exist yet.
    std::function<std::filesystem::path(const std::filesystem::path& dir)> make;
    WrittenBy writer;
    // Decides whether the error must be empty or must name the path.
    bool succeeds;
    std::function<void(const std::filesystem::path& dir, const std::filesystem::path& path)> check;
};

std::string write_as(WrittenBy writer, const std::filesystem::path& path) {
    if (writer == WrittenBy::this_process) {
        const Status status = write_file_bytes(path, new_bytes);
        return status ? "" : status.error();
    }
    // The child prints the error and exits with 0 even when the write is refused, so a refusal
    // arrives as text in the output. Any other exit means the child itself broke, and gives a
    // non-empty error that fails a case expected to succeed.
    const auto child = run_in_child(
        [&] {
            const Status status = write_file_bytes(path, new_bytes);
            std::fputs(status ? "" : status.error().c_str(), stdout);
            return 0;
        },
        {}, /*unprivileged=*/true);
    return child.exited && child.status == 0 ? child.output : "child failed: " + child.describe();
}

const WriterCase writer_cases[] = {
    {"regular 0600 file: replaced, mode kept",
     [](const auto& dir) {
         // 0600 differs from the 0644 that a new file gets under the common umask 022, so a
         // replacement that lost the old mode would show.
         put(dir / "settings.json", "old", 0600);
         return dir / "settings.json";
     },
     WrittenBy::this_process, true,
     [](const auto& dir, const auto& path) {
         const auto info = lstat_of(path);
         EXPECT_TRUE(S_ISREG(info.st_mode));
         // The mask 07777 drops the file type bits and keeps the permission, set-id and sticky
         // bits.
         EXPECT_EQ(info.st_mode & 07777, 0600u);
         EXPECT_EQ(bytes_of(path), new_bytes);
         EXPECT_EQ(entries_in(dir), 1u);
     }},
    {"new file: 0666 less the umask",
     [](const auto& dir) { return dir / "syscfg.h"; },
     WrittenBy::this_process, true,
     [](const auto&, const auto& path) {
         // With a umask of 022 this expects 0666 & ~022 = 0644.
         EXPECT_EQ(lstat_of(path).st_mode & 07777, 0666u & ~process_umask());
         EXPECT_EQ(bytes_of(path), new_bytes);
     }},
    {"0444 file, writer not root: refused, unchanged",
     [](const auto& dir) {
         // The directory lets anyone rename over the file; only the file's own mode may refuse.
         EXPECT_EQ(::chmod(dir.c_str(), 0777), 0);
         put(dir / "syscfg.h", "old", 0444);
         const auto [uid, gid] = testing::unprivileged_ids();
         // Making the child's user the owner leaves the missing write bit as the reason to refuse,
         // not someone else's ownership.
         EXPECT_EQ(::chown((dir / "syscfg.h").c_str(), uid, gid), 0);
         return dir / "syscfg.h";
     },
     WrittenBy::unprivileged_child, false,
     [](const auto& dir, const auto& path) {
         EXPECT_EQ(lstat_of(path).st_mode & 07777, 0444u);
         EXPECT_EQ(bytes_of(path), "old");
         EXPECT_EQ(entries_in(dir), 1u);
     }},
    {"symbolic link: link kept, the file it leads to updated",
     [](const auto& dir) {
         std::filesystem::create_directory(dir / "dotfiles");
         put(dir / "dotfiles" / "settings.json", "old", 0640);
         // The link text is relative, so it has to be resolved against the link's directory;
         // resolved against the working directory it would lead elsewhere.
         std::filesystem::create_symlink("dotfiles/settings.json", dir / "settings.json");
         return dir / "settings.json";
     },
     WrittenBy::this_process, true,
     [](const auto& dir, const auto& path) {
         EXPECT_TRUE(S_ISLNK(lstat_of(path).st_mode));
         std::error_code error;
         // With an error code, a path that is no longer a link gives an empty result and a failed
         // expectation rather than an exception.
         EXPECT_EQ(std::filesystem::read_symlink(path, error), "dotfiles/settings.json");
         EXPECT_EQ(bytes_of(dir / "dotfiles" / "settings.json"), new_bytes);
         EXPECT_EQ(lstat_of(dir / "dotfiles" / "settings.json").st_mode & 07777, 0640u);
         // Counted beside the real file, where a temporary file for replacing it would be.
         EXPECT_EQ(entries_in(dir / "dotfiles"), 1u);
     }},
    {"dangling symbolic link: the file is made where it leads, the link stays",
     [](const auto& dir) {
         std::filesystem::create_symlink("made.h", dir / "link.h");
         return dir / "link.h";
     },
     WrittenBy::this_process, true,
     [](const auto& dir, const auto& path) {
         EXPECT_TRUE(S_ISLNK(lstat_of(path).st_mode));
         EXPECT_EQ(bytes_of(dir / "made.h"), new_bytes);
     }},
    {"device node: written through, still the device",
     [](const auto& dir) {
         // A copy of /dev/null where the system lets us make one, else a link to it.
         if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
             std::filesystem::create_symlink("/dev/null", dir / "null");
         return dir / "null";
     },
     WrittenBy::this_process, true,
     [](const auto&, const auto& path) {
         const auto info = lstat_of(path);
         EXPECT_TRUE(S_ISCHR(info.st_mode) || S_ISLNK(info.st_mode));
         // When the target is a link, a writer running as root that renamed a file over the
         // resolved path would replace the system's own null device; this would catch it.
         EXPECT_TRUE(S_ISCHR(lstat_of("/dev/null").st_mode));
     }},
    {"FIFO nobody reads: an error at once, still the FIFO",
     [](const auto& dir) {
         // A blocking open for writing waits until a reader appears, so a writer that opened the
         // FIFO that way would hang here instead of returning an error.
         EXPECT_EQ(::mkfifo((dir / "out.h").c_str(), 0644), 0);
         return dir / "out.h";
     },
     WrittenBy::this_process, false,
     [](const auto&, const auto& path) { EXPECT_TRUE(S_ISFIFO(lstat_of(path).st_mode)); }},
    {"directory: an error, left as it was",
     [](const auto& dir) {
         std::filesystem::create_directory(dir / "include");
         return dir / "include";
     },
     WrittenBy::this_process, false,
     [](const auto&, const auto& path) {
         EXPECT_TRUE(S_ISDIR(lstat_of(path).st_mode));
         EXPECT_EQ(entries_in(path), 0u);
     }},
    {"250-byte name: the temporary name stays within the limit",
     [](const auto& dir) {
         // Common Linux file systems allow 255 bytes in a name. Adding "." and "~" to 250 bytes
         // gives 252, which leaves 3 for the random part, so the temporary name cannot simply be
         // the full name with a long suffix.
         const auto path = dir / std::string(250, 'n');
         put(path, "old", 0644);
         return path;
     },
     WrittenBy::this_process, true,
     [](const auto& dir, const auto& path) {
         EXPECT_EQ(bytes_of(path), new_bytes);
         EXPECT_EQ(entries_in(dir), 1u);
     }},
    {"writable file in a read-only directory: written in place",
     [](const auto& dir) {
         const auto locked = dir / "locked";
         std::filesystem::create_directory(locked);
         // The old text has 36 bytes and the new one 14, so a rewrite that did not shorten the
         // file would leave 22 old bytes at the end. Mode 0666 lets the child write a file it does
         // not own.
         put(locked / "syscfg.h", "old content, longer than the new one", 0666);
         // Without write permission on the directory, no temporary file can be created there or
         // renamed over the target. This comes after put, which needs to create the file.
         EXPECT_EQ(::chmod(locked.c_str(), 0555), 0);
         return locked / "syscfg.h";
     },
     WrittenBy::unprivileged_child, true,
     [](const auto& dir, const auto& path) {
         EXPECT_EQ(bytes_of(path), new_bytes);
         EXPECT_EQ(lstat_of(path).st_mode & 07777, 0666u);
         EXPECT_EQ(entries_in(dir / "locked"), 1u);
         ::chmod((dir / "locked").c_str(), 0755);
     }},
};

TEST(FileWriting, EveryKindOfTarget) {
    for (const auto& c : writer_cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case keeps the entry counts exact.
        TempDir dir;
        ::chmod(dir.path().c_str(), 0755);  // the unprivileged child must reach it
        const auto path = c.make(dir.path());
        const std::string error = write_as(c.writer, path);
        if (c.succeeds) {
            EXPECT_EQ(error, "");
        } else {
            // Named by the user's path, never by a temporary file's (".name~random").
            EXPECT_NE(error.find("'" + path.string() + "'"), std::string::npos) << error;
            EXPECT_EQ(error.find('~'), std::string::npos) << error;
        }
        c.check(dir.path(), path);
    }
}

TEST(FileWriting, AFifoWithAReaderGetsTheBytes) {
    TempDir dir;
    const auto fifo = dir / "out.h";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The reader must be open before the write, since a non-blocking open for writing fails on a
    // FIFO without one. O_NONBLOCK lets this open return although no writer exists yet.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(write_file_bytes(fifo, new_bytes).ok());
    char buffer[64] = {};
    // The 14 bytes fit in the pipe's own buffer, so one thread can write first and read
    // afterwards.
    const ssize_t count = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // A failed read returns -1, which would become a huge length when cast; clamped to 0 it gives
    // an empty string and a plain mismatch.
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(count, 0))), new_bytes);
    EXPECT_TRUE(S_ISFIFO(lstat_of(fifo).st_mode));
}

TEST(FileWriting, ALinkToStandardOutputWritesThere) {
    TempDir dir;
    // /proc/self is resolved by the process that opens it, so in the child the link leads to the
    // child's captured output.
    std::filesystem::create_symlink("/proc/self/fd/1", dir / "stdout.h");
    // The result travels in the exit status alone, because any text printed here would mix with
    // the bytes under test.
    const auto child = run_in_child([&] { return write_file_bytes(dir / "stdout.h", new_bytes) ? 0 : 1; });
    EXPECT_TRUE(child.exited && child.status == 0) << child.describe();
    EXPECT_EQ(child.output, new_bytes);
    EXPECT_TRUE(S_ISLNK(lstat_of(dir / "stdout.h").st_mode));
}

// A full file system: a tmpfs of 64 KiB in a mount namespace of the child's
// own where the system allows one; else a file size limit, which fails the
// write part way just the same. The child checks and prints what it saw.
TEST(FileWriting, AFullFileSystemKeepsTheOriginalWhole) {
    TempDir dir;
    const auto mount_point = dir / "full";
    std::filesystem::create_directory(mount_point);
    const auto child = run_in_child([&] {
        // The order matters: the namespace is split off first, then its mounts are made private so
        // that the new tmpfs does not spread to the parent's. A failure at any step selects the
        // size limit instead.
        const bool tmpfs = ::unshare(CLONE_NEWNS) == 0 &&
                           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                           ::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") == 0;
        const auto target = mount_point / "settings.json";
        std::ofstream(target) << "old";
        if (!tmpfs) {
            // SIGXFSZ kills the process by default; ignored, it lets the write past the limit fail
            // with an error that can be reported.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size{64 << 10, 64 << 10};
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
        // 1 << 20 is 1048576 bytes, 16 times the 65536 available.
        const Status status = write_file_bytes(target, std::string(1 << 20, 'x'));
        // Prints kind|result|content|entries, ending in "|old|1" when the original survived alone.
        // The child gathers this itself because its tmpfs is invisible to the parent.
        std::printf("%s|%s|%s|%zu", tmpfs ? "tmpfs" : "size limit", status ? "written" : status.error().c_str(),
                    bytes_of(target).c_str(), entries_in(mount_point));
        return 0;
    });
    ASSERT_TRUE(child.exited && child.status == 0) << child.describe();
    // Skips the first field, which depends on what the system allowed.
    const auto error_start = child.output.find('|') + 1;
    const std::string expected_error = "cannot write '" + (mount_point / "settings.json").string() + "': ";
    EXPECT_EQ(child.output.compare(error_start, expected_error.size(), expected_error), 0) << child.output;
    EXPECT_TRUE(child.output.ends_with("|old|1")) << child.output;
}

// A file in a directory the writer may not write, so that it is rewritten in
// place: the directory is made read-only and, when the test runs as root,
// the child writes as an unprivileged user who owns the file.
std::filesystem::path in_place_target(const std::filesystem::path& directory, std::string_view old_bytes) {
    const auto locked = directory / "locked";
    std::filesystem::create_directory(locked);
    const auto target = locked / "settings.json";
    std::ofstream(target, std::ios::binary) << old_bytes;
    const auto [uid, gid] = testing::unprivileged_ids();
    // Only root may give a file away; otherwise the file already belongs to the user running the
    // test. The "!" is there because GCC still warns about an ignored result behind a plain void
    // cast.
    if (::geteuid() == 0) (void)!::chown(target.c_str(), uid, gid);
    ::chmod(locked.c_str(), 0555);
    return target;
}

// On a full tmpfs of 64 KiB (or, where no mount namespace is allowed, under a
// file size limit) the rewrite in place is refused before it changes a byte,
// and a rewrite that fits still succeeds.
TEST(FileWriting, InPlaceOnAFullFileSystemKeepsTheOriginalWhole) {
    TempDir dir;
    const auto mount_point = dir / "full";
    std::filesystem::create_directory(mount_point);
    const std::string old_bytes(20000, 'o');
    const auto child = run_in_child([&] {
        const bool tmpfs = ::unshare(CLONE_NEWNS) == 0 &&
                           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                           ::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") == 0;
        // Built after the mount so that it lies on the tmpfs, and before root is dropped because
        // chown needs root.
        const auto target = in_place_target(mount_point, old_bytes);
        if (!tmpfs) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size{64 << 10, 64 << 10};
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
        // Root ignores directory permissions and could still create a temporary file, so the
        // in-place path is reached only once root is given up.
        if (!testing::drop_root()) return 126;
        const Status too_big = write_file_bytes(target, std::string(1 << 20, 'x'));
        // Compared before the second write, which replaces these bytes.
        const bool kept = bytes_of(target) == old_bytes;
        const Status fits = write_file_bytes(target, "new");
        std::printf("%s|%s|%s|%s|%s", tmpfs ? "tmpfs" : "size limit", too_big ? "written" : too_big.error().c_str(),
                    kept ? "old whole" : "old lost", fits ? "written" : fits.error().c_str(), bytes_of(target).c_str());
        return 0;
    });
    ::chmod((mount_point / "locked").c_str(), 0755);  // there when the size limit stood in for the tmpfs
    ASSERT_TRUE(child.exited && child.status == 0) << child.describe();
    const std::string expected_error = "cannot write '" + (mount_point / "locked/settings.json").string() + "': ";
    EXPECT_NE(child.output.find("|" + expected_error), std::string::npos) << child.output;
    EXPECT_TRUE(child.output.ends_with("|old whole|written|new")) << child.output;
}

// Two writers rewriting one file in place at the same time take turns: the
// file ends as one of them wrote it, never a mix or padded with NULs.
TEST(FileWriting, ConcurrentInPlaceWritersNeverTearTheFile) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const auto target = in_place_target(dir.path(), "old");
    // 262144 bytes against 6: if the short writer cut the file while the long one was part way,
    // the long one would go on at its old offset and leave a gap that reads as NULs.
    const std::string long_bytes(256 << 10, 'a');
    const std::string short_bytes = "short\n";
    const auto child = run_in_child(
        [&] {
            if (!testing::drop_root()) return 126;
            // A race shows only by chance, so it is tried 100 times.
            for (int round = 0; round < 100; ++round) {
                std::thread first([&] { (void)write_file_bytes(target, long_bytes); });
                std::thread second([&] { (void)write_file_bytes(target, short_bytes); });
                first.join();
                second.join();
                // Read after both joins, when the file has settled. Either text is accepted, since
                // the order of the two threads is not fixed.
                const std::string now = bytes_of(target);
                if (now != long_bytes && now != short_bytes) {
                    std::printf("round %d: %zu bytes, %zu NULs", round, now.size(),
                                static_cast<std::size_t>(std::count(now.begin(), now.end(), '\0')));
                    return 1;
                }
            }
            return 0;
        },
        {.seconds = 120});
    EXPECT_TRUE(child.exited && child.status == 0) << child.describe();
    EXPECT_EQ(entries_in(dir / "locked"), 1u);  // written in place, no temporary file beside it
    ::chmod((dir / "locked").c_str(), 0755);
}

}  // namespace
}  // namespace velmora
