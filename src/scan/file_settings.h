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

// A file's settings as the scan hands them on: their texts one after the
// other (name, description, default of each) and the three sizes of each.
// Made where the file was read, in one block, so that the many small texts
// never become strings of their own.
struct PackedSettings {
    std::string texts;
    std::vector<std::array<std::uint32_t, 3>> sizes;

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

// What reading one file tells the scan: the number of entries it lists the
// file with and, for the find index, the settings it defines.
struct FileSettings {
    std::size_t count = 0;
    PackedSettings settings;
};

}  // namespace velmora
