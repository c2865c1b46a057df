#include "common/text_file.h"

#include "common/file_writing.h"

namespace velmora {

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
    // The runs between carriage returns are copied whole: a byte at a time, a
    // header of 100,000 settings spent more here than in finding them.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t carriage_return = text.find('\r', start);
        if (carriage_return == std::string_view::npos) {
            out.append(text.substr(start));
            break;
        }
        out.append(text.substr(start, carriage_return - start)).push_back('\n');
        const bool crlf = carriage_return + 1 < text.size() && text[carriage_return + 1] == '\n';
        start = carriage_return + (crlf ? 2 : 1);
    }
    return out;
}

void normalize_line_endings_in_place(std::string& text) {
    std::size_t kept = text.find('\r');
    if (kept == std::string::npos) return;
    for (std::size_t at = kept; at < text.size(); ++at) {
        if (text[at] != '\r') {
            text[kept++] = text[at];
            continue;
        }
        text[kept++] = '\n';
        if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
    }
    text.resize(kept);
}

// A header of a million settings is tens of megabytes: on a platform whose
// line ending is LF it is written as it stands, not copied first.
Status write_text_file(const std::filesystem::path& path, std::string_view text_lf) {
#ifdef _WIN32
    return write_file_bytes(path, to_platform_line_endings(text_lf));
#else
    return write_file_bytes(path, text_lf);
#endif
}

void write_platform_text(std::ostream& out, std::string_view text_lf) {
#ifdef _WIN32
    out << to_platform_line_endings(text_lf);
#else
    out.write(text_lf.data(), static_cast<std::streamsize>(text_lf.size()));
#endif
}

}  // namespace velmora
