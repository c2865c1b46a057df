#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/result.h"

namespace velmora {

// The largest input file any reader takes. Real syscfg.yml files stay below
// 100 KB; the limit keeps a mistaken or hostile input from taking the memory.
inline constexpr std::uint64_t max_input_file_size = std::uint64_t{64} << 20;

// Reads the whole of a regular file, or of the regular file a symbolic link
// leads to. It opens without blocking, so a FIFO or device never holds the
// caller up: anything but a regular file is a failure ("not a regular file"),
// as is a file above max_input_file_size (with its size) and a failed
// allocation. Every failure names `path` and carries the system's reason.
Result<std::string> read_file_bytes(const std::filesystem::path& path);

}  // namespace velmora
