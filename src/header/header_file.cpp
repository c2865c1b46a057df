/*
 * Turns a file's raw bytes into checked text within one buffer, passing on a read failure
 * unchanged.
 */
#include "header/header_file.h"

#include "common/file_reading.h"
#include "common/printable_text.h"
#include "common/text_file.h"
#include "common/utf8.h"

namespace velmora {

Result<std::string> read_header_text(const std::filesystem::path& path) {
    auto bytes = read_file_bytes(path);
    if (!bytes) return bytes.failure();
    // Checked before CR LF shrinks to LF, so the reported offset fits the bytes as read.
    if (const auto offset = find_invalid_utf8(*bytes))
        return Failure{quoted_path(path) + " is " + invalid_utf8_description(*offset)};
    normalize_line_endings_in_place(*bytes);  // a big header is not held twice
    return bytes;
}

}  // namespace velmora
