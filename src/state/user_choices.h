#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/keyed_hash.h"
#include "state/app_state.h"
#include "state/config_overrides.h"

namespace velmora {

// The status a stored value means: any value but the texts of 必须 and 可选
// means unset, as a file without an entry.
FileStatus file_status_of(const Json& stored);

// One stored record of a setting, or why it cannot be taken.
struct StoredChoice {
    ConfigOverride chosen;
    std::optional<std::string> failure;  // the record is not a mapping
};

// What the user chose for one file.
struct FileChoices {
    std::string rel_path;
    FileStatus status = FileStatus::unset;
    // The file's records are not a mapping: none of them can be taken.
    std::optional<std::string> failure;
    std::vector<std::string> names;  // of its records, in stored order
    std::unordered_map<std::string, StoredChoice, KeyedTextHash, std::equal_to<>> records;

    // The record of `name`; nullptr when there is none.
    const StoredChoice* record(std::string_view name) const;
};

// The user's choices read once from the settings file's maps, so that no job
// reads the JSON again: every file with a status or with records, the files
// with a status first, each in stored order.
class UserChoices {
public:
    UserChoices() = default;
    UserChoices(const Json& file_status, const Json& configurations);

    const std::vector<FileChoices>& files() const { return files_; }
    // The files marked 必须, in stored order: the packages of the build.
    std::vector<const FileChoices*> required_files() const;
    // nullptr for a file without status or records.
    const FileChoices* file(std::string_view rel_path) const;
    FileStatus status(std::string_view rel_path) const;

private:
    FileChoices& file_for(const std::string& rel_path);

    std::vector<FileChoices> files_;
    std::unordered_map<std::string, std::size_t, KeyedTextHash, std::equal_to<>> positions_;
};

}  // namespace velmora
