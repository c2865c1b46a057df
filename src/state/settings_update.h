#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "state/app_state.h"

namespace velmora {

// What the settings file held when this program last read or wrote it: no
// file, or bytes of this size and hash. Two versions that differ mean that
// someone else wrote the file in between.
struct SettingsVersion {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const SettingsVersion&) const = default;
};

// The version of a file holding `bytes`, or of no file.
SettingsVersion settings_version(const std::optional<std::string>& bytes);

// The settings file's bytes, or nothing when there is no such file. Fails
// when it is there but cannot be read.
Result<std::optional<std::string>> read_settings_bytes(const std::filesystem::path& path);

// What a replacement did: whether it wrote, and the file's version afterwards
// (when it did not write, the version found, which was not the expected one).
struct SettingsWrite {
    bool written = false;
    SettingsVersion version;
};

// Replaces the settings file with `document` under the file's update lock
// (common/file_lock.h), unless the file is no longer at version `expected`:
// then nothing is written. Without `expected` the file is replaced whatever
// it holds.
Result<SettingsWrite> replace_settings_file(const std::filesystem::path& path, const Json& document,
                                            const std::optional<SettingsVersion>& expected);

// The versions around one read-modify-write: `before` is what it read, and
// `after` what it left (the same when it wrote nothing).
struct SettingsRewrite {
    SettingsVersion before;
    SettingsVersion after;
};

// Tells whether it changed the document; a failure leaves the file unwritten.
using SettingsChange = std::function<Result<bool>(Json& document)>;

// Reads the settings file, lets `change` alter its document and writes it
// back when changed, all under the update lock: a change another writer
// made in between is never lost. An absent file starts as `fresh` and is
// written whether `change` changed it or not. Fails, writing nothing, when
// the file cannot be read or parsed (see read_settings_document).
Result<SettingsRewrite> update_settings_file(const std::filesystem::path& path, Json fresh,
                                             const SettingsChange& change);

// Merges `column_widths` into the settings file's "column_widths" member, as
// it stands on disk: a stored key keeps its place and takes the new width, a
// new key goes to the end, a stored key not in `column_widths` stays; every
// other member and the member order stay as they are in the file. Creates the
// file with that single member when there is none. Nothing is written when the
// stored widths already are the merged ones.
Result<SettingsRewrite> save_column_widths(const std::filesystem::path& path, const Json& column_widths);

}  // namespace velmora
