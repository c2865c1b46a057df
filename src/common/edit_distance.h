#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

// How many edits turn `a` into `b`: insertions, deletions, substitutions and
// swaps of neighbouring bytes (optimal string alignment). Compares bytes,
// which suits the ASCII names it is used for: options, subcommands, keys.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The same distance when it is at most `limit`, otherwise `limit + 1`. Costs
// time in proportion to the shorter text times the limit and memory in
// proportion to the shorter text, so a huge text from outside input is
// cheap to compare.
std::size_t bounded_edit_distance(std::string_view a, std::string_view b, std::size_t limit);

}  // namespace velmora
