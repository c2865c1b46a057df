// The platform file for POSIX systems (Linux, and with small changes macOS):
// every system call of the program is here.
#include "common/ascii_case.h"
#include "common/directory_listing.h"
#include "common/file_lock.h"
#include "common/file_reading.h"
#include "common/file_writing.h"
#include "common/path_beneath.h"
#include "common/platform.h"
#include "common/printable_text.h"

#include <dirent.h>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <deque>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace velmora {
namespace {

std::atomic<bool> g_fail_writes{false};

// The system's own limit on symbolic links followed in one lookup.
constexpr int max_link_hops = 40;
// Bytes a temporary name adds to the target's: ".", "~" and the random part.
constexpr std::size_t random_part_size = 8;
constexpr std::size_t temporary_name_extra = 2 + random_part_size;

std::string reason_of(int err) {
    // Opening a FIFO for writing without blocking fails so when nobody reads it.
    if (err == ENXIO) return "no process is reading from it";
    return std::generic_category().message(err);
}

Failure cannot_write(const std::filesystem::path& path, int err) {
    return Failure{"cannot write " + quoted_path(path) + ": " + reason_of(err)};
}

class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }
    // Closes now and tells the error, which may be the first news of a failed write.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// 0 or the errno of the failed write.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return 0;
}

// A reader that went away would raise SIGPIPE, which ends a program; with the
// signal held back on this thread the write reports EPIPE instead.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~SigpipeHeld() {
        sigset_t pending;
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
            const timespec no_wait{};
            sigtimedwait(&pipe_, nullptr, &no_wait);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_;
    sigset_t previous_;
};

Status write_through(int fd, const std::filesystem::path& path, std::string_view bytes) {
    // Opened without blocking so that a FIFO without reader fails at once; a
    // slow reader is waited for like any direct write would.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const SigpipeHeld held;
    if (const int err = write_all(fd, bytes)) return cannot_write(path, err);
    return success();
}

int write_all_at(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t count = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
        offset += count;
    }
    return 0;
}

// How long a rewrite in place waits for another writer's lock.
constexpr auto lock_wait = std::chrono::seconds(10);
constexpr auto lock_poll = std::chrono::milliseconds(10);

// Takes an exclusive flock on `fd`, waiting up to lock_wait for another
// holder: 0 once held, EWOULDBLOCK when the holder kept it for the whole wait,
// another errno where the file system has no locks. Each open() is its own
// holder, threads included.
int lock_exclusively(int fd) {
    const auto give_up = std::chrono::steady_clock::now() + lock_wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno;
        if (std::chrono::steady_clock::now() >= give_up) return EWOULDBLOCK;
        std::this_thread::sleep_for(lock_poll);
    }
    return 0;
}

// An exclusive lock on an open file for as long as it lives, so that two
// programs or threads rewriting the same file in place take turns instead of
// mixing their bytes. A file system without locks lets the write go ahead
// unlocked.
class WriteLock {
public:
    explicit WriteLock(int fd) : fd_(fd) {
        const int err = lock_exclusively(fd_);
        busy_ = err == EWOULDBLOCK;
        if (err) fd_ = -1;
    }
    ~WriteLock() {
        if (fd_ >= 0) ::flock(fd_, LOCK_UN);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    // Another writer kept the file locked for the whole wait.
    bool busy() const { return busy_; }

private:
    int fd_;
    bool busy_ = false;
};

Failure kept_locked(const std::filesystem::path& path) {
    return Failure{"cannot write " + quoted_path(path) + ": another program kept it locked for " +
                   std::to_string(lock_wait.count()) + " s"};
}

bool is_out_of_space(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

// Rewrites an open regular file, all or nothing where the file system allows:
// the new length is reserved before the first byte changes, so a full disk
// fails with the old content whole. A file system that cannot reserve space
// gets the part beyond the old length written first, which fails the same
// way before the old bytes are touched. What is left to fail afterwards (an
// I/O error, a crash, a file system that needs new space to overwrite) can
// still leave the file part old, part new: see the README.
Status rewrite_in_place(int fd, const std::filesystem::path& path, std::string_view bytes) {
    const WriteLock lock(fd);
    if (lock.busy()) return kept_locked(path);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return cannot_write(path, errno);
    const off_t old_size = info.st_size;
    const auto new_size = static_cast<off_t>(bytes.size());
    const auto cut_back = [&] { (void)!::ftruncate(fd, old_size); };

    bool reserved = new_size == 0;
    if (!reserved) {
        const int err = ::posix_fallocate(fd, 0, new_size);
        if (is_out_of_space(err)) {
            cut_back();  // a reservation that failed part way may have grown the file
            return cannot_write(path, err);
        }
        reserved = err == 0;
    }
    std::string_view front = bytes;
    if (!reserved && new_size > old_size) {
        if (const int err = write_all_at(fd, bytes.substr(static_cast<std::size_t>(old_size)), old_size)) {
            cut_back();
            return cannot_write(path, err);
        }
        front = bytes.substr(0, static_cast<std::size_t>(old_size));
    }
    int err = write_all_at(fd, front, 0);
    if (!err && ::ftruncate(fd, new_size) != 0) err = errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (err) return cannot_write(path, err);
    return success();
}

// Where the links starting at `path` lead: the final path, which need not
// exist yet (a dangling link's target is where a new file goes).
Result<std::filesystem::path> follow_links(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hop = 0; hop <= max_link_hops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) return current;
            return cannot_write(path, errno);
        }
        if (!S_ISLNK(info.st_mode)) return current;
        std::error_code error;
        const auto target = std::filesystem::read_symlink(current, error);
        if (error) return cannot_write(path, error.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return cannot_write(path, ELOOP);
}

// The umask, read without setting it: umask() would change it for a moment
// under the feet of every other thread.
mode_t process_umask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

struct TemporaryFile {
    int fd = -1;
    int err = 0;
    std::filesystem::path path;
};

// ".<name>~<random>" beside the target, shortened to the file system's name
// limit; created exclusively, never through a link, owner-only.
TemporaryFile create_temporary(const std::filesystem::path& directory, const std::string& name) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    const long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    const std::size_t name_max = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    const std::size_t kept = name_max > temporary_name_extra ? name_max - temporary_name_extra : 0;
    TemporaryFile temporary;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary_name = "." + name.substr(0, kept) + "~";
        for (std::size_t i = 0; i < random_part_size; ++i) temporary_name += alphabet[random() % alphabet.size()];
        temporary.path = directory / temporary_name;
        temporary.fd = ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        if (temporary.fd >= 0 || errno != EEXIST) break;
    }
    if (temporary.fd < 0) temporary.err = errno;
    return temporary;
}

// Errors that only say this directory, not the target itself, refuses the caller.
bool directory_refuses(int err) { return err == EACCES || err == EPERM || err == ENAMETOOLONG; }

void flush_directory(const std::filesystem::path& directory) {
    // Makes the rename itself durable. The new content is in place either
    // way, so a file system that cannot flush a directory changes nothing.
    const OpenFile handle(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.fd() >= 0) ::fsync(handle.fd());
}

// Replaces (or creates) the regular file at `real_path`. `old` and `old_fd`
// describe the file there, when there is one, opened for writing.
Status replace_file(const std::filesystem::path& path, const std::filesystem::path& real_path, std::string_view bytes,
                    const struct stat* old, int old_fd) {
    const auto directory = real_path.has_parent_path() ? real_path.parent_path() : std::filesystem::path(".");
    const TemporaryFile temporary = create_temporary(directory, real_path.filename().native());
    if (temporary.fd < 0) {
        if (old_fd >= 0 && directory_refuses(temporary.err)) return rewrite_in_place(old_fd, path, bytes);
        return cannot_write(path, temporary.err);
    }
    OpenFile file(temporary.fd);
    int err = write_all(file.fd(), bytes);
    // The owner can be kept where the system allows it (as root); else the
    // replacement belongs to the caller, as after any editor's save.
    if (!err && old) (void)!::fchown(file.fd(), old->st_uid, old->st_gid);
    const mode_t mode = old ? (old->st_mode & 07777) : (0666 & ~process_umask());
    if (!err && ::fchmod(file.fd(), mode) != 0) err = errno;
    if (!err && ::fsync(file.fd()) != 0) err = errno;
    if (const int close_err = file.close(); !err) err = close_err;
    if (!err && g_fail_writes) {
        ::unlink(temporary.path.c_str());
        return Failure{"cannot write " + quoted_path(path) + ": injected failure"};
    }
    if (!err && ::rename(temporary.path.c_str(), real_path.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temporary.path.c_str());
        // A sticky directory lets only a file's owner rename over it.
        if (old_fd >= 0 && directory_refuses(err)) return rewrite_in_place(old_fd, path, bytes);
        return cannot_write(path, err);
    }
    flush_directory(directory);
    return success();
}

}  // namespace

Status write_file_bytes(const std::filesystem::path& path, std::string_view bytes) {
    // Opening for writing, without truncating, asks the system the question a
    // direct write asks: a read-only file, a directory or a FIFO nobody reads
    // fail here with the system's own reason.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) return cannot_write(path, errno);
        auto located = follow_links(path);
        if (!located) return located.failure();
        return replace_file(path, *located, bytes, nullptr, -1);
    }
    const OpenFile existing(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return cannot_write(path, errno);
    if (!S_ISREG(info.st_mode)) return write_through(fd, path, bytes);
    // A link the system resolves by itself (/proc/self/fd/N) can lead
    // elsewhere than its text says: then the file that was opened is written.
    const auto located = follow_links(path);
    struct stat there {};
    if (!located || ::lstat(located->c_str(), &there) != 0 || there.st_dev != info.st_dev ||
        there.st_ino != info.st_ino)
        return rewrite_in_place(fd, path, bytes);
    return replace_file(path, *located, bytes, &info, fd);
}

void set_write_failure_for_tests(bool fail) { g_fail_writes = fail; }

UpdateLock::~UpdateLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last handle lets go of the lock
}

UpdateLock& UpdateLock::operator=(UpdateLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Result<UpdateLock> lock_for_update(const std::filesystem::path& path) {
    const auto located = follow_links(path);
    const std::filesystem::path real_path = located ? *located : path;
    const auto directory = real_path.has_parent_path() ? real_path.parent_path() : std::filesystem::path(".");
    // Reading a directory is enough to lock it, and nothing is left beside the file.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return UpdateLock();  // the write that follows says what is wrong with the path
    UpdateLock lock(fd);
    const int err = lock_exclusively(fd);
    if (err == EWOULDBLOCK) return kept_locked(path);
    if (err) return UpdateLock();  // no locks on this file system
    return lock;
}

// Reading.

namespace {


std::string cannot_read(const std::filesystem::path& path, const std::string& reason) {
    return "cannot read " + quoted_path(path) + ": " + reason;
}

std::string system_reason(int err) { return std::generic_category().message(err); }

std::string too_large(const std::filesystem::path& path, std::uint64_t size) {
    return cannot_read(path, "the file is too large (" + std::to_string(size) + " bytes; an input file may have " +
                                 std::to_string(max_input_file_size >> 20) + " MiB at most)");
}

}  // namespace

namespace {

// Reads the whole of the open file `fd`, which must be a regular file;
// failures name `path`.
Result<std::string> read_open_file(int fd, const std::filesystem::path& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Failure{cannot_read(path, system_reason(errno))};
    if (!S_ISREG(info.st_mode)) return Failure{cannot_read(path, "not a regular file")};
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > max_input_file_size) return Failure{too_large(path, size)};
    try {
        // One byte more than announced shows a file that grew meanwhile.
        std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
        std::size_t filled = 0;
        while (true) {
            if (filled == bytes.size()) {
                if (filled > max_input_file_size) return Failure{too_large(path, filled)};
                bytes.resize(std::min<std::size_t>(bytes.size() * 2, max_input_file_size + 1));
            }
            const ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (count < 0) {
                if (errno == EINTR) continue;
                return Failure{cannot_read(path, system_reason(errno))};
            }
            if (count == 0) break;
            filled += static_cast<std::size_t>(count);
        }
        bytes.resize(filled);
        return bytes;
    } catch (const std::bad_alloc&) {
        return Failure{cannot_read(path, "out of memory")};
    }
}

// Without O_NONBLOCK opening a FIFO waits for a writer, possibly for ever.
constexpr int read_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

Failure cannot_open(const std::filesystem::path& path, int err) {
    return Failure{"cannot open " + quoted_path(path) + ": " + system_reason(err)};
}

}  // namespace

Result<std::string> read_file_bytes(const std::filesystem::path& path) {
    const OpenFile file(::open(path.c_str(), read_flags));
    if (file.fd() < 0) return cannot_open(path, errno);
    return read_open_file(file.fd(), path);
}

// Reading below a directory.

namespace {

// The directories a walk stands in, from the top one down, each held open so
// that the next name is looked up in it and ".." goes back to the one before.
class DirectoryTrail {
public:
    explicit DirectoryTrail(int top) { fds_.push_back(top); }
    ~DirectoryTrail() {
        for (const int fd : fds_) ::close(fd);
    }
    DirectoryTrail(const DirectoryTrail&) = delete;
    DirectoryTrail& operator=(const DirectoryTrail&) = delete;

    int current() const { return fds_.back(); }
    bool at_top() const { return fds_.size() == 1; }
    void enter(int fd, std::string name) {
        fds_.push_back(fd);
        names_.push_back(std::move(name));
    }
    void leave() {
        ::close(fds_.back());
        fds_.pop_back();
        names_.pop_back();
    }
    void back_to_top() {
        while (!at_top()) leave();
    }
    std::filesystem::path path_with(const std::string& last) const {
        std::filesystem::path path;
        for (const std::string& name : names_) path /= name;
        return last.empty() ? path : path / last;
    }

private:
    std::vector<int> fds_;
    std::vector<std::string> names_;
};

// The text of the link `name` in the directory `fd` or, with an empty name,
// of the link `fd` was opened on; nothing when it is no link (any more).
std::optional<std::string> link_text(int fd, const char* name) {
    std::string text(256, '\0');
    while (true) {
        const ssize_t length = ::readlinkat(fd, name, text.data(), text.size());
        if (length < 0) return std::nullopt;
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        if (text.size() >= PATH_MAX) return std::nullopt;
        text.resize(text.size() * 2);
    }
}

// Whether a path leaves its directory by its text alone: it is absolute or
// climbs with "..".
bool leaves_before_any_link(const std::filesystem::path& relative) {
    return relative.has_root_path() ||
           std::any_of(relative.begin(), relative.end(), [](const auto& component) { return component == ".."; });
}

// What a walk below a directory reached.
struct WalkEnd {
    PathBeneath::Kind kind = PathBeneath::Kind::missing;
    std::filesystem::path real;  // for `inside`
    int fd = -1;                 // for `inside`: the file opened as asked, when it could be
    int error = 0;               // without fd: why it could not be opened
};

WalkEnd missing_for(int error) { return {PathBeneath::Kind::missing, {}, -1, error}; }
WalkEnd leads_outside() { return {PathBeneath::Kind::outside, {}, -1, 0}; }

// Walks `relative` below `directory` (see resolve_beneath) and opens what it
// leads to with `last_flags`: O_PATH to learn where it leads, read_flags to
// read it. The caller closes the returned fd.
WalkEnd walk_beneath(const std::filesystem::path& directory, const std::filesystem::path& relative,
                     int last_flags) {
    if (leaves_before_any_link(relative)) return leads_outside();
    std::deque<std::string> pending;
    for (const auto& component : relative)
        if (!component.empty() && component != ".") pending.push_back(component.native());
    const int top = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) return missing_for(errno);
    DirectoryTrail trail(top);
    std::optional<std::filesystem::path> real_top;  // read when an absolute link needs it
    int links_followed = 0;

    // Puts a link's text in place of the link; false when it leads out.
    const auto follow = [&](const std::filesystem::path& target) {
        auto from = target.begin();
        if (target.has_root_path()) {
            // An absolute link is followed only into the directory, from its top.
            if (!real_top) {
                std::error_code error;
                auto real = std::filesystem::canonical(directory, error);
                if (error) return false;
                real_top = std::move(real);
            }
            const auto [top_end, rest] = std::mismatch(real_top->begin(), real_top->end(), from, target.end());
            if (top_end != real_top->end()) return false;
            trail.back_to_top();
            from = rest;
        }
        auto at = pending.begin();
        for (; from != target.end(); ++from)
            if (!from->empty() && *from != ".") at = std::next(pending.insert(at, from->native()));
        return true;
    };

    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == "..") {
            if (trail.at_top()) return leads_outside();
            trail.leave();
            continue;
        }
        const bool last = pending.empty();
        const int flags = (last ? last_flags : O_PATH | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC;
        const int fd = ::openat(trail.current(), name.c_str(), flags);
        if (fd >= 0) {
            // With O_PATH a link opens as itself.
            struct stat info {};
            if ((flags & O_PATH) && ::fstat(fd, &info) == 0 && S_ISLNK(info.st_mode)) {
                const auto text = link_text(fd, "");
                ::close(fd);
                if (!text) return missing_for(ENOENT);
                if (++links_followed > max_link_hops) return missing_for(ELOOP);
                if (!follow(*text)) return leads_outside();
                continue;
            }
            if (!last) {
                trail.enter(fd, name);
                continue;
            }
            return {PathBeneath::Kind::inside, trail.path_with(name), fd};
        }
        const int err = errno;
        if (err == ELOOP || err == ENOTDIR) {
            // A link where a file or directory was wanted: read it and walk its
            // text. When it is no link after all, it was not a directory, or
            // was swapped meanwhile: the name is tried again.
            if (const auto text = link_text(trail.current(), name.c_str())) {
                if (++links_followed > max_link_hops) return missing_for(ELOOP);
                if (!follow(*text)) return leads_outside();
                continue;
            }
            if (err == ENOTDIR) return missing_for(err);
            if (++links_followed > max_link_hops) return missing_for(ELOOP);
            pending.push_front(name);
            continue;
        }
        if (err == ENOENT || !last) return missing_for(err);
        return {PathBeneath::Kind::inside, trail.path_with(name), -1, err};
    }
    // The path names the directory itself.
    return {PathBeneath::Kind::inside, trail.path_with({}), -1, EISDIR};
}

std::atomic<bool> g_kernel_opens_beneath{true};

#if defined(__linux__) && defined(SYS_openat2)
// The kernel's own walk (Linux 5.6 and later) opens a file below a directory
// in one call, following links only while they stay beneath it: the common
// case at a fraction of the cost of the walk above. It refuses what the walk
// still has to decide (an absolute link into the tree), and a kernel or a
// container's filter may refuse the call itself: -1 then, and the walk answers.
int open_beneath_at_once(const std::filesystem::path& directory, const std::filesystem::path& relative, int flags) {
    if (!g_kernel_opens_beneath.load(std::memory_order_relaxed)) return -1;
    const OpenFile top(::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (top.fd() < 0) return -1;
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, top.fd(), relative.c_str(), &how, sizeof how);
    if (fd < 0 && (errno == ENOSYS || errno == EPERM || errno == E2BIG))
        g_kernel_opens_beneath.store(false, std::memory_order_relaxed);
    return fd < 0 ? -1 : static_cast<int>(fd);
}
#else
int open_beneath_at_once(const std::filesystem::path&, const std::filesystem::path&, int) { return -1; }
#endif

}  // namespace

void let_kernel_open_beneath(bool allowed) { g_kernel_opens_beneath = allowed; }

PathBeneath resolve_beneath(const std::filesystem::path& directory, const std::filesystem::path& relative) {
    WalkEnd end = walk_beneath(directory, relative, O_PATH);
    if (end.fd >= 0) ::close(end.fd);
    if (end.kind == PathBeneath::Kind::inside && end.error && end.error != EISDIR) return {};
    return {end.kind, std::move(end.real)};
}

FileBeneath read_file_beneath(const std::filesystem::path& directory, const std::filesystem::path& relative) {
    const auto path = directory / relative;
    if (!leaves_before_any_link(relative))
        if (const int fd = open_beneath_at_once(directory, relative, read_flags); fd >= 0) {
            const OpenFile file(fd);
            return {PathBeneath::Kind::inside, read_open_file(file.fd(), path)};
        }
    const WalkEnd end = walk_beneath(directory, relative, read_flags);
    if (end.kind == PathBeneath::Kind::outside)
        return {end.kind, Failure{cannot_read(path, "the path leads out of the scan directory")}};
    if (end.kind == PathBeneath::Kind::missing) return {end.kind, cannot_open(path, end.error)};
    if (end.fd < 0) {
        if (end.error == EISDIR) return {end.kind, Failure{cannot_read(path, "not a regular file")}};
        return {end.kind, cannot_open(path, end.error)};
    }
    const OpenFile file(end.fd);
    return {end.kind, read_open_file(file.fd(), path)};
}

std::string path_order_key(const std::filesystem::path& component) { return component.native(); }

void prepare_allocator() {
#ifdef __GLIBC__
    // Each time a heap grows, 16 MiB more than asked for. A worker thread's
    // heap keeps as much free at its top after a job, so more would show in
    // the resident size. (This also keeps glibc's mmap threshold at its
    // first value: big blocks, rare here, go back to the system when freed.)
    ::mallopt(M_TOP_PAD, 16 << 20);
#endif
}

void ignore_file_size_signal() { ::signal(SIGXFSZ, SIG_IGN); }

void return_free_memory() {
#ifdef __GLIBC__
    // Each worker thread's arena keeps what the thread freed: files read,
    // parser buffers, the scan's records.
    ::malloc_trim(0);
#endif
}

// Listing directories.

DirectoryHandle& DirectoryHandle::operator=(DirectoryHandle&& other) noexcept {
    if (this != &other) {
        close();
        native_ = other.native_;
        other.native_ = -1;
    }
    return *this;
}

void DirectoryHandle::close() {
    if (native_ >= 0) ::close(static_cast<int>(native_));
    native_ = -1;
}

namespace {

std::error_code system_error_code(int err) { return {err, std::generic_category()}; }

bool is_refusal(int err) { return err == EACCES || err == EPERM; }

// Whether `name` exists relative to the directory `fd`, following symbolic
// links. A refusal, a path too long to reach and the ordinary "not there"
// answers count as absent; any other failure comes back.
std::error_code test_exists(int fd, const char* name, bool& exists) {
    struct stat info {};
    exists = ::fstatat(fd, name, &info, 0) == 0;
    if (exists || errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENAMETOOLONG || is_refusal(errno))
        return {};
    return system_error_code(errno);
}

// Whether the entry `name` of the directory `fd`, of the listed `type`, is a
// directory itself, not a link to one. The listing tells where the file
// system records types; otherwise one lstat does.
bool is_real_directory(int fd, std::string_view name, unsigned char type) {
    if (type != DT_UNKNOWN) return type == DT_DIR;
    struct stat info {};
    return ::fstatat(fd, std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// Calls `visit(name, type)` for every entry of the open directory `fd`, "."
// and ".." included; tells the error that ended the listing early.
template <class Visit>
std::error_code for_each_entry(int fd, const Visit& visit) {
#ifdef __linux__
    // Straight from the system: no stream to set up, two calls for a small directory.
    alignas(dirent64) char buffer[32768];
    while (true) {
        const ssize_t filled = ::getdents64(fd, buffer, sizeof buffer);
        if (filled < 0) {
            if (errno == EINTR) continue;
            return system_error_code(errno);
        }
        if (filled == 0) return {};
        for (ssize_t at = 0; at < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            visit(std::string_view(entry->d_name), entry->d_type);
            at += entry->d_reclen;
        }
    }
#else
    // The stream gets a handle of its own, as closedir closes the one it is given.
    const int listing_fd = ::dup(fd);
    DIR* const stream = listing_fd >= 0 ? ::fdopendir(listing_fd) : nullptr;
    if (!stream) {
        const int err = errno;
        if (listing_fd >= 0) ::close(listing_fd);
        return system_error_code(err);
    }
    std::error_code error;
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (!entry) {
            if (errno != 0) error = system_error_code(errno);
            break;
        }
        visit(std::string_view(entry->d_name), entry->d_type);
    }
    ::closedir(stream);
    return error;
#endif
}

}  // namespace

ListedDirectory list_directory(const DirectoryHandle* parent, const std::filesystem::path& path,
                               std::string_view wanted) {
    ListedDirectory listed;
    // A name inside the parent was listed as a directory itself: should a
    // link have taken its place since, it is not followed.
    const bool inside_parent = parent && parent->is_open();
    const int base = inside_parent ? static_cast<int>(parent->native()) : AT_FDCWD;
    const int fd = ::openat(base, path.c_str(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | (inside_parent ? O_NOFOLLOW : 0));
    if (fd < 0) {
        listed.error = system_error_code(errno);
        // A directory that may be searched but not read still shows the
        // wanted name to a direct test.
        if (is_refusal(errno)) {
            if (const auto error = test_exists(base, (path / wanted).c_str(), listed.has_wanted)) {
                listed.error = error;
                listed.failed_testing = true;
            }
        }
        return listed;
    }
    listed.handle = DirectoryHandle(fd);
    bool names_wanted = false;
    listed.error = for_each_entry(fd, [&](std::string_view name, unsigned char type) {
        if (name == "." || name == "..") return;
        // On a file system that ignores case, "SYSCFG.YML" is the wanted
        // name too: the test below decides, as a test by path would.
        if (equal_ignoring_ascii_case(name, wanted)) names_wanted = true;
        if (is_real_directory(fd, name, type)) listed.subdirectories.emplace_back(name);
    });
    if (!listed.error && names_wanted) {
        listed.error = test_exists(fd, std::string(wanted).c_str(), listed.has_wanted);
        listed.failed_testing = static_cast<bool>(listed.error);
    }
    return listed;
}

}  // namespace velmora
