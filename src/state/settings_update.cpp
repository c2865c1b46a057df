/*
 * Reads and writes the settings file under its update lock and describes its content by a version
 * made of existence, size and hash. A replacement can demand an expected version and writes
 * nothing on a mismatch; an update reads, changes and writes back the document in one go. Saving
 * column widths is such an update, with a merge as its change. Each write returns the version of
 * the bytes it put down.
 */
#include "state/settings_update.h"

#include <system_error>
#include <utility>

#include "common/file_lock.h"
#include "common/file_reading.h"
#include "common/file_writing.h"
#include "common/keyed_hash.h"
#include "common/printable_text.h"
#include "common/text_file.h"
#include "state/settings_file.h"

namespace velmora {
namespace {

// Writes `document` in the file's layout and tells the version written.
Result<SettingsVersion> write_document(const std::filesystem::path& path, const Json& document) {
    auto text = settings_text(document);
    if (!text) return text.failure();
    // Converted before hashing, so the version describes the bytes on disk and equals what a later
    // read of the unchanged file gives.
    std::optional<std::string> bytes = to_platform_line_endings(*text);
    text->clear();
    if (const Status written = write_file_bytes(path, *bytes); !written) return written.failure();
    return settings_version(bytes);
}

}  // namespace

SettingsVersion settings_version(const std::optional<std::string>& bytes) {
    // The default version has `exists` false, so no file and an empty file stay different.
    if (!bytes) return {};
    return {true, bytes->size(), keyed_hash(*bytes)};
}

Result<std::optional<std::string>> read_settings_bytes(const std::filesystem::path& path) {
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (error) return Failure{"cannot access " + quoted_path(path) + ": " + error.message()};
    if (!exists) return std::optional<std::string>();
    auto bytes = read_file_bytes(path);
    if (!bytes) return bytes.failure();
    return std::optional<std::string>(std::move(*bytes));
}

Result<SettingsWrite> replace_settings_file(const std::filesystem::path& path, const Json& document,
                                            const std::optional<SettingsVersion>& expected) {
    // Taken before the version check and kept until the return, so no writer that honours the lock
    // can get in between check and write.
    auto lock = lock_for_update(path);
    if (!lock) return lock.failure();
    if (expected) {
        auto bytes = read_settings_bytes(path);
        if (!bytes) return bytes.failure();
        if (const SettingsVersion found = settings_version(*bytes); found != *expected)
            return SettingsWrite{false, found};
    }
    auto written = write_document(path, document);
    if (!written) return written.failure();
    return SettingsWrite{true, *written};
}

Result<SettingsRewrite> update_settings_file(const std::filesystem::path& path, Json fresh,
                                             const SettingsChange& change) {
    auto lock = lock_for_update(path);
    if (!lock) return lock.failure();
    auto bytes = read_settings_bytes(path);
    if (!bytes) return bytes.failure();
    const SettingsVersion before = settings_version(*bytes);
    Json document = std::move(fresh);
    if (*bytes) {
        auto stored = parse_settings_document(**bytes);
        // Returning here keeps a file that does not parse as it is, rather than replacing it with
        // `fresh`.
        if (!stored) return stored.failure();
        document = std::move(*stored);
        bytes->reset();  // the document holds it now
    }
    const auto changed = change(document);
    if (!changed) return changed.failure();
    // An absent file goes on to be written even when `change` reports nothing changed.
    if (before.exists && !*changed) return SettingsRewrite{before, before};
    auto after = write_document(path, document);
    if (!after) return after.failure();
    return SettingsRewrite{before, *after};
}

Result<SettingsRewrite> save_column_widths(const std::filesystem::path& path, const Json& column_widths) {
    return update_settings_file(path, Json::object(), [&](Json& document) -> Result<bool> {
        // Merged, not replaced: after a load that failed part way the widths
        // in memory are only those recorded since, and the stored ones must stay.
        const auto stored = document.find("column_widths");
        const bool stored_map = stored != document.end() && stored->is_object();
        Json merged = stored_map ? *stored : Json::object();
        // Stored {"a": 100, "b": 50} with new {"a": 120, "c": 80} gives {"a": 120, "b": 50, "c":
        // 80}.
        for (const auto& [key, width] : column_widths.items()) merged[key] = width;
        // A missing member, or one that is not an object, is written even when the merged map is
        // empty.
        if (stored_map && merged == *stored) return false;
        document["column_widths"] = std::move(merged);
        return true;
    });
}

}  // namespace velmora
