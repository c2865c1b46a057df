/*
 * Flattens two JSON maps, one of statuses and one of records, into a list of files plus an index
 * from path to list position. The constructor fills both through file_for, statuses before
 * records, so a path found in both maps shares one entry. The lookups afterwards read only these
 * members, and the pointers they return point into the list.
 */
#include "state/user_choices.h"

namespace velmora {

FileStatus file_status_of(const Json& stored) {
    return stored.is_string() ? file_status_named(stored.get_ref<const std::string&>()) : FileStatus::unset;
}

const StoredChoice* FileChoices::record(std::string_view name) const {
    const auto found = records.find(name);
    return found == records.end() ? nullptr : &found->second;
}

UserChoices::UserChoices(const Json& file_status, const Json& configurations) {
    if (file_status.is_object())
        for (const auto& [rel_path, status] : file_status.items()) file_for(rel_path).status = file_status_of(status);
    if (!configurations.is_object()) return;
    for (const auto& [rel_path, stored] : configurations.items()) {
        const auto overrides = file_overrides(configurations, rel_path);
        if (!overrides) {
            file_for(rel_path).failure = overrides.error();
            continue;
        }
        // A null result adds no entry, so file() still gives nullptr for a path that has no status
        // either.
        if (!*overrides) continue;
        FileChoices& file = file_for(rel_path);
        for (const auto& [name, record] : (*overrides)->items()) {
            const auto chosen = read_override(*overrides, name);
            StoredChoice choice;
            if (chosen)
                choice.chosen = *chosen;
            else
                choice.failure = chosen.error();
            // A name already present has its record replaced but keeps its single place in names.
            if (file.records.insert_or_assign(name, std::move(choice)).second) file.names.push_back(name);
        }
    }
}

FileChoices& UserChoices::file_for(const std::string& rel_path) {
    // The index is taken before the append: with two files held, a new path gets position 2, where
    // emplace_back then puts it.
    const auto [found, added] = positions_.try_emplace(rel_path, files_.size());
    if (added) {
        files_.emplace_back();
        files_.back().rel_path = rel_path;
    }
    // The reference lasts only until a later call appends, since growth can move the entries.
    return files_[found->second];
}

std::vector<const FileChoices*> UserChoices::required_files() const {
    std::vector<const FileChoices*> required;
    for (const auto& file : files_)
        if (file.status == FileStatus::required) required.push_back(&file);
    return required;
}

const FileChoices* UserChoices::file(std::string_view rel_path) const {
    const auto found = positions_.find(rel_path);
    return found == positions_.end() ? nullptr : &files_[found->second];
}

FileStatus UserChoices::status(std::string_view rel_path) const {
    const FileChoices* found = file(rel_path);
    return found ? found->status : FileStatus::unset;
}

}  // namespace velmora
