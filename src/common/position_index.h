#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

// Finds positions in an ordered list by the hash of their key. The list owns
// the keys; the index keeps only positions and hashes, so it stays valid when
// the list is copied or moved. Short lists do not build it: a linear scan is
// faster there, and most mappings of a syscfg.yml file have a few keys.
class PositionIndex {
public:
    static constexpr std::size_t min_list_size = 12;

    bool built() const { return !slots_.empty(); }

    // The position whose hash is `hash` and for which `matches(position)` holds.
    template <class Matches>
    std::optional<std::uint32_t> find(std::size_t hash, Matches matches) const {
        if (slots_.empty()) return std::nullopt;
        const std::uint64_t tag = hash_tag(hash);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = home_slot(hash, slots_.size());; slot = (slot + 1) & mask) {
            const std::uint64_t entry = slots_[slot];
            if (entry == 0) return std::nullopt;
            if ((entry >> 32) == tag) {
                const auto position = static_cast<std::uint32_t>(entry - 1);
                if (matches(position)) return position;
            }
        }
    }

    void insert(std::size_t hash, std::uint32_t position) {
        if ((count_ + 1) * 4 > slots_.size() * 3) grow();
        place(hash_tag(hash), position);
        ++count_;
    }

    void clear() {
        slots_.clear();
        count_ = 0;
    }

    // The slot where probing for `hash` starts in a table of `slot_count`
    // slots (a power of two). Probing is linear, so hashes that share their
    // low bits make one long run: the callers' hashes are keyed (keyed_hash.h)
    // so that no input can choose them so.
    static std::size_t home_slot(std::size_t hash, std::size_t slot_count) {
        return static_cast<std::size_t>(hash_tag(hash)) & (slot_count - 1);
    }

private:
    static std::uint64_t hash_tag(std::size_t hash) {
        return static_cast<std::uint32_t>(hash ^ (static_cast<std::uint64_t>(hash) >> 32));
    }

    void place(std::uint64_t tag, std::uint32_t position) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = tag & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = (tag << 32) | (static_cast<std::uint64_t>(position) + 1);
    }

    void grow() {
        std::vector<std::uint64_t> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 32 : old.size() * 2, 0);
        for (const std::uint64_t entry : old)
            if (entry != 0) place(entry >> 32, static_cast<std::uint32_t>(entry - 1));
    }

    // (32-bit hash tag << 32) | (position + 1); 0 marks a free slot.
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

}  // namespace velmora
