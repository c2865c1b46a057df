#pragma once

#include <filesystem>
#include <string>

#include "common/result.h"

namespace velmora {

// Reads a header file whole as UTF-8 text for the header reader: CR LF and
// lone CR become LF, and a byte-order mark at the start stays as a character.
// Fails when the file cannot be read or is not valid UTF-8.
Result<std::string> read_header_text(const std::filesystem::path& path);

}  // namespace velmora
