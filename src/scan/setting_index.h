#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/file_settings.h"
#include "state/app_state.h"

namespace velmora {

// One found setting.
struct SettingHit {
    std::string name;
    std::string rel_path;
    std::string default_text;
    std::string description;
    std::string condition;             // of its "syscfg.defs.CONDITION" block; empty for "syscfg.defs"
    std::string excerpt;               // of a description hit: the description around the match
    bool matched_description = false;  // found by its description, not its name
    std::size_t defined_in = 1;        // files defining the name in any block, each once
    std::vector<std::string> defined_in_files;  // those files, in the scan's order
};

// A place in the tree that sets a setting's value.
struct SettingSetter {
    std::string rel_path;
    std::string value;      // its value text
    std::string condition;  // of its "syscfg.vals.CONDITION" block; empty for "syscfg.vals"
};

// The part of `description` around the first match of `pattern` (ASCII
// letters in either case), for showing a description hit: a few words on
// either side, "…" where text is left out. Empty when nothing matches.
std::string description_excerpt(std::string_view description, std::string_view pattern);

// The longest pattern a search takes, in bytes: far more than any setting's
// name, or a phrase of a description, that a user types or pastes.
inline constexpr std::size_t find_pattern_max_bytes = 1000;

// Why `pattern` is not searched for (it is longer than
// find_pattern_max_bytes), or nothing when it is.
std::optional<std::string> find_pattern_problem(std::string_view pattern);

// The descriptions, defaults and set values an index keeps for a whole tree,
// in bytes: more than a tree of 30,000 files needs (the whole program holds
// about 150 MB after scanning one). Files added past the budget keep their
// names and what they define and set, so finding by name, the defining files
// and the setters still work, but not their texts. Each file's texts are
// already bounded (summary_text_limit, and the YAML reader's limits on
// aliases), so a tree of hostile files cannot make the index keep much more
// than this.
inline constexpr std::size_t setting_index_text_budget = std::size_t{128} << 20;

// Every setting of a scanned tree, searchable by name or description, with
// the values the tree sets. Built by the scan from the reads it does anyway;
// kept until the next scan. Each file's texts stay in the blocks they were
// read into, so a tree of 30,000 files costs little more than the bytes of
// its names, descriptions, defaults and values, and building it copies none
// of them.
class SettingIndex {
public:
    SettingIndex() = default;
    explicit SettingIndex(std::size_t text_budget) : text_budget_(text_budget) {}

    // Adds what a file defines and sets, whose names have the keyed hashes
    // `name_hashes` (see hash_names); files are added in the scan's order.
    void add(const std::string& rel_path, FileSettings&& read, std::vector<std::uint64_t>&& name_hashes);
    void add(const std::string& rel_path, FileSettings&& read) {
        auto hashes = hash_names(read);
        add(rel_path, std::move(read), std::move(hashes));
    }
    void add(const std::string& rel_path, const std::vector<SettingSummary>& settings);

    // The keyed hashes by which the index tells names apart, made on the
    // thread that read the file: of its settings, its conditional settings
    // and its values, in this order.
    static std::vector<std::uint64_t> hash_names(const FileSettings& read);

    // Indexes which files define and which set each name (names are told
    // apart by their keyed 64-bit hashes); call once every file is added.
    // Until then no name is defined or set anywhere.
    void finish();

    // The settings whose name is `pattern`, then those whose name begins with
    // it, then those whose name contains it, then those whose description
    // contains it; ASCII letters match either case. Within each group the
    // scan's order: files in turn, each with its "syscfg.defs" settings
    // before its conditional ones. At most `limit` hits; an empty pattern
    // finds nothing, as does one find_pattern_problem refuses. Once `stop` is requested the search ends early with what
    // it has, which is then no answer: a newer search made it moot.
    std::vector<SettingHit> find(std::string_view pattern, std::size_t limit = 1000,
                                 const std::stop_token& stop = {}) const;

    // How many files define `name`, and which, in the scan's order.
    std::size_t files_defining(std::string_view name) const;
    std::vector<std::string> defined_in_files(std::string_view name) const;

    // Every place that sets `name`'s value, in the scan's order.
    std::vector<SettingSetter> setters(std::string_view name) const;

    std::size_t size() const { return setting_count_; }
    // False once a file was added without its texts, past the text budget.
    bool kept_every_text() const { return kept_every_text_; }

private:
    // One file's records, as the scan handed them on. The blocks are kept,
    // not copied or freed, while the scan's threads still allocate.
    struct File {
        std::string rel_path;
        PackedSettings settings;
        OtherBlocks other;
        std::vector<std::uint64_t> name_hashes;  // until finished
    };
    struct SettingTexts {
        std::string_view name;
        std::string_view description;
        std::string_view default_text;
    };
    // A setting found by find, before it becomes a hit.
    struct Candidate {
        std::uint32_t file = 0;
        std::uint32_t condition = 0;  // its place in the file's conditions, or no_condition
        SettingTexts texts;
    };
    static constexpr std::uint32_t no_condition = UINT32_MAX;
    // A name's record in a sorted table: the file, and for definitions
    // whether one of them is unconditional, for values the value's place.
    struct NameRecord {
        std::uint64_t hash = 0;
        std::uint32_t file = 0;
        std::uint32_t detail = 0;
    };

    // Calls visit(candidate) for every setting in order until it returns false.
    template <class Visit>
    void visit_settings(const Visit& visit) const;
    SettingHit hit(const Candidate& candidate, bool by_description, std::string_view pattern) const;
    std::pair<const NameRecord*, const NameRecord*> records_of(const std::vector<NameRecord>& table,
                                                               std::string_view name) const;

    std::vector<File> files_;
    std::size_t setting_count_ = 0;
    std::size_t text_budget_ = setting_index_text_budget;
    std::size_t text_bytes_ = 0;  // of the texts kept so far, names included
    bool kept_every_text_ = true;
    // Once finished, sorted by the names' hashes, each file once per name:
    // the files that define each name, and every value set.
    std::vector<NameRecord> definers_;
    std::vector<NameRecord> setters_;
};

}  // namespace velmora
