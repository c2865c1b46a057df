#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A file's settings as the index keeps them: their texts one after the other
// (name, description, default of each) and the three sizes of each. Made
// where the file was read, so the scan hands over two blocks per file.
struct PackedSettings {
    std::string texts;
    std::vector<std::array<std::uint32_t, 3>> sizes;

    static PackedSettings of(const std::vector<SettingSummary>& settings);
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
// by the scan from the reads it does anyway; kept until the next scan. The
// texts of all settings live in one buffer, so a tree of 30,000 files costs
// little more than the bytes of its names, descriptions and defaults.
class SettingIndex {
public:
    // Adds a file's settings; files are added in the scan's order.
    void add(const std::string& rel_path, const PackedSettings& settings);
    void add(const std::string& rel_path, const std::vector<SettingSummary>& settings) {
        add(rel_path, PackedSettings::of(settings));
    }

    // Counts the files that define each name (names are told apart by a
    // keyed 64-bit hash); call once every file is added (until then each
    // name counts as defined once).
    void finish();

    // The settings whose name contains `pattern`, those named exactly so
    // first, then the settings whose description contains it; ASCII letters
    // match either case. Files keep the scan's order. At most `limit` hits;
    // an empty pattern finds nothing.
    std::vector<SettingHit> find(std::string_view pattern, std::size_t limit = 1000) const;

    // How many files define `name`.
    std::size_t files_defining(std::string_view name) const;

    std::size_t size() const { return entries_.size(); }

private:
    // One setting: its name, description and default stand one after the
    // other in `texts_` from `offset` on.
    struct Entry {
        std::uint64_t offset;
        std::uint32_t file;
        std::uint32_t name_size;
        std::uint32_t description_size;
        std::uint32_t default_size;
        std::uint32_t defined_in = 1;
    };
    std::string_view name_of(const Entry& entry) const;
    std::string_view description_of(const Entry& entry) const;
    std::string_view default_of(const Entry& entry) const;
    SettingHit hit(const Entry& entry, bool by_description) const;

    std::vector<std::string> files_;
    std::string texts_;
    std::vector<Entry> entries_;
    std::vector<std::uint64_t> name_hashes_;  // the names' keyed hashes in order, once finished
};

}  // namespace velmora
