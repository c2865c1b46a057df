#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/keyed_hash.h"

namespace velmora {

// The longest description, default or set value text that a summary keeps,
// in bytes: a longer one is cut on a character boundary and ends in "…".
// A table cell, tooltip or find hit shows a few hundred characters at most,
// and real descriptions are a few hundred characters long; without a cap a
// few aliases could make each of them megabytes long, copied for every hit.
inline constexpr std::size_t summary_text_limit = 4096;

// `text` cut as a summary keeps it, appended to `out`; its size there.
std::size_t append_summary_text(std::string& out, std::string_view text);

// One setting as the table shows it: its name, its whole description on one
// line and the value text of its default.
struct SettingSummary {
    std::string name;
    std::string description;
    std::string default_text;
};

// A file's settings as the scan hands them on: their texts one after the
// other (name, description, default of each) and the three sizes of each.
// Made where the file was read, in one block, so that the many small texts
// never become strings of their own.
struct PackedSettings {
    std::string texts;
    std::vector<std::array<std::uint32_t, 3>> sizes;

    // The description and default are kept cut to summary_text_limit.
    void add(std::string_view name, std::string_view description, std::string_view default_text);
    std::size_t size() const { return sizes.size(); }
    bool empty() const { return sizes.empty(); }
    // Calls visit(name, description, default_text) for each setting in order.
    template <class Visit>
    void for_each(const Visit& visit) const {
        std::string_view rest(texts);
        for (const auto& [name, description, default_text] : sizes) {
            visit(rest.substr(0, name), rest.substr(name, description), rest.substr(name + description, default_text));
            rest.remove_prefix(std::size_t{name} + description + default_text);
        }
    }
    std::vector<SettingSummary> unpacked() const;

    bool operator==(const PackedSettings&) const = default;
};

// The values a file sets, packed as PackedSettings packs settings: the name
// and value text of each, and the number of its block's condition.
class PackedValues {
public:
    // The value is kept cut to summary_text_limit.
    void add(std::string_view name, std::string_view value, std::uint32_t condition);
    std::size_t size() const { return records_.size(); }
    std::size_t text_bytes() const { return texts_.size(); }
    bool empty() const { return records_.empty(); }
    std::string_view name(std::size_t at) const { return text(records_[at].offset, records_[at].name); }
    std::string_view value(std::size_t at) const {
        return text(records_[at].offset + records_[at].name, records_[at].value);
    }
    std::uint32_t condition(std::size_t at) const { return records_[at].condition; }

    bool operator==(const PackedValues&) const = default;

private:
    struct Record {
        std::uint32_t offset = 0;  // of the name in `texts_`; the value follows it
        std::uint32_t name = 0;
        std::uint32_t value = 0;
        std::uint32_t condition = 0;
        bool operator==(const Record&) const = default;
    };
    std::string_view text(std::size_t offset, std::size_t size) const {
        return std::string_view(texts_).substr(offset, size);
    }
    std::string texts_;
    std::vector<Record> records_;
};

// What a file's blocks other than "syscfg.defs" hold for the finder: the
// settings of its "syscfg.defs.CONDITION" blocks and the values its
// "syscfg.vals" and "syscfg.vals.CONDITION" blocks set, in document order.
// Each record names its block's condition by its place in `conditions`,
// where each condition stands once ("" for "syscfg.vals").
struct OtherBlocks {
    std::vector<std::string> conditions;
    PackedSettings settings;
    std::vector<std::uint32_t> setting_conditions;  // one for each of `settings`
    PackedValues values;

    void add_setting(std::string_view condition, std::string_view name, std::string_view description,
                     std::string_view default_text);
    void add_value(std::string_view condition, std::string_view name, std::string_view value);
    bool empty() const { return settings.empty() && values.empty(); }
    bool operator==(const OtherBlocks&) const = default;

private:
    std::uint32_t condition_number(std::string_view condition);

    // The place of each of `conditions`: a file may have any number of blocks.
    std::unordered_map<std::string, std::uint32_t, KeyedTextHash, std::equal_to<>> condition_numbers_;
};

// What reading one file tells the scan: the number of entries and of set
// values it lists the file with and, for the find index, the settings it
// defines and what its other blocks hold.
struct FileSettings {
    std::size_t count = 0;
    PackedSettings settings;  // of "syscfg.defs"
    OtherBlocks other;
    // Every entry of its "syscfg.vals" and "syscfg.vals.CONDITION" blocks, and
    // of its "syscfg.defs.CONDITION" blocks. Both are 0 when the file cannot
    // be read or its "syscfg.defs" holds something other than a mapping or
    // nothing, which the table refuses.
    std::size_t value_count = 0;
    std::size_t conditional_count = 0;

    // A file is listed when it defines settings, or has none of its own and
    // sets values of other packages' settings (boards, apps, targets) or
    // defines settings under conditions only: such packages belong to builds.
    bool listed() const { return count > 0 || value_count > 0 || conditional_count > 0; }
};

}  // namespace velmora
