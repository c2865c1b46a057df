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

Status write_text_file(const std::filesystem::path& path, std::string_view text_lf) {
    return write_file_bytes(path, to_platform_line_endings(text_lf));
}

}  // namespace velmora
