/*
 * Walks the text one decoded character at a time, appending either its original bytes or an
 * escape; the path form wraps that result in quotes.
 */
#include "common/printable_text.h"

#include <cstdio>

#include "common/utf8_decode.h"

namespace velmora {
namespace {

void append_escape(std::string& out, const char* format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

}  // namespace

std::string printable_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = decode_utf8_char(text, at);
        const char32_t cp = c.code_point;
        if (!c.valid) {
            append_escape(out, "\\x%02x", static_cast<unsigned>(cp));
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || cp == 0x7F) {
            append_escape(out, "\\x%02x", static_cast<unsigned>(cp));
        } else if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            append_escape(out, "\\u%04x", static_cast<unsigned>(cp));
        } else {
            out.append(text.substr(at, c.length));
        }
        // Malformed input must also have a nonzero length, or the loop would never end.
        at += c.length;
    }
    return out;
}

std::string quoted_path(const std::filesystem::path& path) { return "'" + printable_text(path.string()) + "'"; }

}  // namespace velmora
