#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "yaml/yaml_composer.h"

namespace velmora {

// One block of a syscfg.yml: "syscfg.defs" (definitions) or "syscfg.vals"
// (values the package sets for settings defined anywhere), or a conditional
// variant of either, "syscfg.defs.CONDITION", which applies only while the
// expression CONDITION holds.
struct SyscfgBlock {
    std::string condition;                  // empty for the unconditional block
    const YamlMapping* settings = nullptr;  // nullptr for an empty block
};

// Every part of a syscfg.yml that a build reads, for judging and searching a
// tree; the table and generation read "syscfg.defs" alone.
struct SyscfgBlocks {
    YamlDocument document;                  // holds what the blocks point into
    std::vector<SyscfgBlock> definitions;   // in document order
    std::vector<SyscfgBlock> values;        // in document order
    std::vector<std::string> restrictions;  // "syscfg.restrictions": of the package as a whole
    // A block that holds neither settings nor nothing, described as the
    // definitions' reader describes it.
    std::vector<std::string> malformed;
    // The description of "syscfg.defs" among them, when it is one.
    std::optional<std::string> malformed_definitions;
};

inline constexpr std::string_view definitions_block_key = "syscfg.defs";
inline constexpr std::string_view values_block_key = "syscfg.vals";
inline constexpr std::string_view restrictions_block_key = "syscfg.restrictions";

// Whether a top-level key names a definitions block, conditional or not.
bool is_definitions_block_key(std::string_view key);

// The condition a top-level key gives a block of the kind `block` names
// ("syscfg.defs" or "syscfg.vals"): "" for the block itself, "X" for
// "block.X"; nothing for a key of another block or none.
std::optional<std::string_view> block_condition(std::string_view key, std::string_view block);

// The expression of a block's condition: the condition without one pair of
// enclosing quotes, which a key such as `syscfg.vals.'A == "x"'` carries.
std::string_view condition_expression(std::string_view condition);

// Reads the bytes of a syscfg.yml; fails as the definitions' reader fails.
Result<SyscfgBlocks> read_syscfg_blocks(std::string_view bytes, const YamlReadOptions& options = {});

// The same for a document already loaded.
Result<SyscfgBlocks> syscfg_blocks_of(YamlDocument document);

// The number of values the blocks set: every entry of every values block.
std::size_t set_value_count(const SyscfgBlocks& blocks);

// The number of entries of the conditional definitions blocks ("syscfg.defs.CONDITION").
std::size_t conditional_entry_count(const SyscfgBlocks& blocks);

}  // namespace velmora
