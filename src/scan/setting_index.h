#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/keyed_hash.h"

namespace velmora {

// One setting as the table shows it: its name, its whole description on one
// line and the value text of its default.
struct SettingSummary {
    std::string name;
    std::string description;
    std::string default_text;
};

// What reading one file tells the scan: the number of entries it lists the
// file with and, for the find index, the settings it defines.
struct FileSettings {
    std::size_t count = 0;
    std::vector<SettingSummary> settings;
};

// One found setting.
struct SettingHit {
    std::string name;
    std::string rel_path;
    std::string default_text;
    std::string description;
    bool matched_description = false;  // found by its description, not its name
    std::size_t defined_in = 1;        // files defining the name; more than one is a conflict
};

// Every setting of a scanned tree, searchable by name or description. Built
// by the scan from the reads it does anyway; kept until the next scan.
class SettingIndex {
public:
    // Adds a file's settings; files are added in the scan's order.
    void add(const std::string& rel_path, std::vector<SettingSummary> settings);

    // The settings whose name contains `pattern`, those named exactly so
    // first, then the settings whose description contains it; ASCII letters
    // match either case. Files keep the scan's order. At most `limit` hits;
    // an empty pattern finds nothing.
    std::vector<SettingHit> find(std::string_view pattern, std::size_t limit = 1000) const;

    // How many files define `name`.
    std::size_t files_defining(std::string_view name) const;

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::uint32_t file;
        SettingSummary setting;
    };
    SettingHit hit(const Entry& entry, bool by_description) const;

    std::vector<std::string> files_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, KeyedTextHash, std::equal_to<>> name_counts_;
};

}  // namespace velmora
