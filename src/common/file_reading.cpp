/*
 * Loads a whole file through a single descriptor, so that the type check, the size check and the
 * reads concern the same file even if the path is replaced meanwhile. The size from fstat only
 * sets the first buffer; the read loop finds the real length and applies the limit again.
 */
#include "common/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>

namespace velmora {
namespace {

std::string cannot_read(const std::filesystem::path& path, const std::string& reason) {
    return "cannot read '" + path.string() + "': " + reason;
}

std::string system_reason(int err) { return std::generic_category().message(err); }

std::string too_large(const std::filesystem::path& path, std::uint64_t size) {
    return cannot_read(path, "the file is too large (" + std::to_string(size) + " bytes; an input file may have " +
                                 std::to_string(max_input_file_size >> 20) + " MiB at most)");
}

// Owns the descriptor and closes it on every return path; a copy would close the same number
// twice.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

Result<std::string> read_file_bytes(const std::filesystem::path& path) {
    // Without O_NONBLOCK opening a FIFO waits for a writer, possibly for ever.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd() < 0) return Failure{"cannot open '" + path.string() + "': " + system_reason(errno)};
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0) return Failure{cannot_read(path, system_reason(errno))};
    if (!S_ISREG(info.st_mode)) return Failure{cannot_read(path, "not a regular file")};
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > max_input_file_size) return Failure{too_large(path, size)};
    try {
        // One byte more than announced shows a file that grew meanwhile.
        std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
        std::size_t filled = 0;
        while (true) {
            if (filled == bytes.size()) {
                // A 10-byte file starts with 11 bytes of buffer, and filling them doubles it to
                // 22. Growth stops at the limit plus one, so a full buffer of that size proves the
                // file too large; without this return the next read would ask for 0 bytes and pass
                // for the end.
                if (filled > max_input_file_size) return Failure{too_large(path, filled)};
                bytes.resize(std::min<std::size_t>(bytes.size() * 2, max_input_file_size + 1));
            }
            const ssize_t count = ::read(file.fd(), bytes.data() + filled, bytes.size() - filled);
            if (count < 0) {
                if (errno == EINTR) continue;
                return Failure{cannot_read(path, system_reason(errno))};
            }
            if (count == 0) break;
            filled += static_cast<std::size_t>(count);
        }
        // Cuts the unused tail, also when the file shrank after fstat.
        bytes.resize(filled);
        return bytes;
    } catch (const std::bad_alloc&) {
        return Failure{cannot_read(path, "out of memory")};
    }
}

}  // namespace velmora
