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
    return write_file_bytes(path, to_platform_line_endings(text_lf));
}

}  // namespace velmora
