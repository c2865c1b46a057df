#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

// How many edits turn `a` into `b`: insertions, deletions, substitutions and
// swaps of neighbouring bytes (optimal string alignment). Compares bytes,
// which suits the ASCII names it is used for: options, subcommands, keys.
std::size_t edit_distance(std::string_view a, std::string_view b);

}  // namespace velmora
