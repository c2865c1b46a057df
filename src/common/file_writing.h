#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace velmora {

// The one writer of every output: the settings file, headers, the CLI's -o.
//
// A regular file, or the regular file a symbolic link leads to (the link
// stays), is replaced atomically: the bytes go to a new temporary file beside
// it (created exclusively, owner-only while written, its name within the file
// system's limit), are flushed to the disk, take the old file's permission
// bits (a new file: 0666 less the umask), and the temporary file is renamed
// over the target; then the directory is flushed. A failure or crash leaves
// the old content whole.
//
// A file the caller may not write is refused with the error a direct write
// gives. Where no temporary file can be made beside a writable file (a
// directory the caller may not write), the file is rewritten in place, under
// an exclusive lock (flock) against another writer, waited for up to 10 s,
// and with its new length reserved before the first byte changes, so that a
// full disk fails with the old content whole; a crash or an I/O error part
// way can still leave it part old, part new. A
// device, FIFO or terminal is written through, never replaced; a FIFO that
// nobody reads is a failure rather than a wait. A directory is a failure.
// Every failure names `path` as given.
Status write_file_bytes(const std::filesystem::path& path, std::string_view bytes);

// Test hook: while set, replacing a file fails after the temporary file was
// written and before it is renamed, as a full disk or a crash would.
void set_write_failure_for_tests(bool fail);

}  // namespace velmora
