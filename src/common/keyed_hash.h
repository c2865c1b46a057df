#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora {

// Hashes for tables keyed by outside input (YAML keys, setting names, header
// names, paths). SipHash-1-3 under a key drawn at random once per process: no
// one who writes the input can know which keys collide, so crafted keys
// spread over a table like any others. Safe to call from any thread.
std::uint64_t keyed_hash(std::string_view bytes);

// keyed_hash of a number's eight bytes.
std::uint64_t keyed_hash(std::uint64_t value);

// The same for standard unordered containers with text keys.
struct KeyedTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return static_cast<std::size_t>(keyed_hash(text)); }
};

}  // namespace velmora
