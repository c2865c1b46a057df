#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/file_settings.h"

namespace velmora {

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
// by the scan from the reads it does anyway; kept until the next scan. Each
// file's texts stay in the one block it was read into, so a tree of 30,000
// files costs little more than the bytes of its names, descriptions and
// defaults, and building it copies none of them.
class SettingIndex {
public:
    // Adds a file's settings, whose names have the keyed hashes `name_hashes`
    // (see hash_names); files are added in the scan's order.
    void add(const std::string& rel_path, PackedSettings&& settings, std::vector<std::uint64_t>&& name_hashes);
    void add(const std::string& rel_path, PackedSettings&& settings) {
        auto hashes = hash_names(settings);
        add(rel_path, std::move(settings), std::move(hashes));
    }
    void add(const std::string& rel_path, const std::vector<SettingSummary>& settings);

    // The keyed hashes by which the index tells names apart, made on the
    // thread that read the file.
    static std::vector<std::uint64_t> hash_names(const PackedSettings& settings);

    // Counts the files that define each name (names are told apart by their
    // keyed 64-bit hashes); call once every file is added (until then each
    // name counts as defined once).
    void finish();

    // The settings whose name contains `pattern`, those named exactly so
    // first, then the settings whose description contains it; ASCII letters
    // match either case. Files keep the scan's order. At most `limit` hits;
    // an empty pattern finds nothing.
    std::vector<SettingHit> find(std::string_view pattern, std::size_t limit = 1000) const;

    // How many files define `name`.
    std::size_t files_defining(std::string_view name) const;

    std::size_t size() const { return setting_count_; }

private:
    // One file's settings, as the scan handed them on. The blocks are kept,
    // not copied or freed, while the scan's threads still allocate.
    struct File {
        std::string rel_path;
        PackedSettings settings;
        std::vector<std::uint64_t> name_hashes;  // until finished
    };
    struct SettingTexts {
        std::string_view name;
        std::string_view description;
        std::string_view default_text;
    };
    // Calls visit(file, texts) for every setting in order until it returns false.
    template <class Visit>
    void visit_settings(const Visit& visit) const;
    SettingHit hit(const File& file, const SettingTexts& texts, bool by_description) const;

    std::vector<File> files_;
    std::size_t setting_count_ = 0;
    // Every setting's name hash, sorted, once finished: a name's run tells
    // how many files define it.
    std::vector<std::uint64_t> name_hashes_;
    bool finished_ = false;
};

}  // namespace velmora
