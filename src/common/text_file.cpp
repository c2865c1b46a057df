#include "common/text_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

namespace velmora {
namespace {

std::atomic<bool> g_fail_writes{false};

std::string describe_errno(const std::string& what, const std::filesystem::path& path, int err) {
    return what + " '" + path.string() + "': " + std::strerror(err);
}

std::filesystem::path temporary_sibling(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    auto name = "." + target.filename().string() + ".tmp" + std::to_string(random() % 1000000000ULL);
    return target.parent_path() / name;
}

}  // namespace

Result<std::string> read_file_bytes(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Failure{describe_errno("cannot open", path, errno)};
    std::string bytes;
    char buffer[1 << 16];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    const bool failed = std::ferror(file);
    const int err = errno;
    std::fclose(file);
    if (failed) return Failure{describe_errno("cannot read", path, err)};
    return bytes;
}

std::string to_platform_line_endings(std::string_view text_lf) {
#ifdef _WIN32
    std::string out;
    out.reserve(text_lf.size() + text_lf.size() / 16);
    for (char c : text_lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
#else
    return std::string(text_lf);
#endif
}

std::string normalize_line_endings(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

Status write_text_file(const std::filesystem::path& path, std::string_view text_lf) {
    const std::string bytes = to_platform_line_endings(text_lf);
    const auto temporary = temporary_sibling(path);
    {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (!file) return Failure{describe_errno("cannot create", temporary, errno)};
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        const int write_err = errno;
        const bool closed = std::fclose(file) == 0;
        const int close_err = errno;
        if (!written || !closed) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return Failure{describe_errno("cannot write", path, written ? close_err : write_err)};
        }
    }
    if (g_fail_writes) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Failure{"cannot write '" + path.string() + "': injected failure"};
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Failure{"cannot replace '" + path.string() + "': " + error.message()};
    }
    return success();
}

void set_write_failure_for_tests(bool fail) { g_fail_writes = fail; }

}  // namespace velmora
