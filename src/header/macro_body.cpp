#include "header/macro_body.h"

namespace velmora {
namespace {

enum class LexState { code, string, character, block_comment };

bool is_identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Whether the `"` at `quote` opens a raw string literal: R, LR, uR, UR or
// u8R stand before it as a token of their own. Its end is a delimiter of the
// writer's choosing, which a line-by-line reading cannot follow.
bool opens_raw_string(std::string_view body, std::size_t quote) {
    for (const std::string_view prefix : {"R", "LR", "uR", "UR", "u8R"}) {
        if (quote < prefix.size() || body.substr(quote - prefix.size(), prefix.size()) != prefix) continue;
        const std::size_t start = quote - prefix.size();
        if (start == 0 || !is_identifier_char(body[start - 1])) return true;
    }
    return false;
}

// Whether `body` ends in the state code, read as a C preprocessor reads one
// line. With `trigraphs`, `??/` is a backslash.
bool ends_in_code(std::string_view body, bool trigraphs) {
    // The length of the backslash at `at`, or 0 for none.
    const auto backslash_at = [&](std::size_t at) -> std::size_t {
        if (body[at] == '\\') return 1;
        if (trigraphs && body.substr(at, 3) == "?\?/") return 3;
        return 0;
    };
    LexState state = LexState::code;
    std::size_t at = 0;
    while (at < body.size()) {
        const char c = body[at];
        switch (state) {
            case LexState::code:
                if (c == '"' && opens_raw_string(body, at)) {
                    return false;
                } else if (c == '"') {
                    state = LexState::string;
                } else if (c == '\'') {
                    state = LexState::character;
                } else if (c == '/' && at + 1 < body.size() && body[at + 1] == '*') {
                    state = LexState::block_comment;
                    ++at;
                } else if (c == '/' && at + 1 < body.size() && body[at + 1] == '/') {
                    return false;
                } else if (const std::size_t length = backslash_at(at); length > 0 && at + length == body.size()) {
                    return false;
                }
                break;
            case LexState::string:
            case LexState::character:
                if (const std::size_t length = backslash_at(at); length > 0) {
                    at += length + 1;  // the escaped character, whatever it is
                    if (at > body.size()) return false;
                    continue;
                }
                if (c == (state == LexState::string ? '"' : '\'')) state = LexState::code;
                break;
            case LexState::block_comment:
                if (c == '*' && at + 1 < body.size() && body[at + 1] == '/') {
                    state = LexState::code;
                    ++at;
                }
                break;
        }
        ++at;
    }
    return state == LexState::code;
}

}  // namespace

bool body_leaves_its_line(std::string_view body) { return !ends_in_code(body, false) || !ends_in_code(body, true); }

}  // namespace velmora
