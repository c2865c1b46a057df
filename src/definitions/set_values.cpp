/*
 * Flattens the values blocks of a syscfg.yml into one list, each value beside the condition of its
 * block. Nothing is merged: a name set in two blocks appears twice.
 */
#include "definitions/set_values.h"

#include "definitions/config_definitions.h"

namespace velmora {

std::vector<SetValue> set_values(const SyscfgBlocks& blocks) {
    std::vector<SetValue> values;
    values.reserve(set_value_count(blocks));
    // syscfg_blocks_of lists no block for a null value, so settings is dereferenced here without a
    // check.
    for (const SyscfgBlock& block : blocks.values)
        for (const auto& [key, value] : *block.settings)
            values.push_back({value_text(key), firmware_default_text(value), block.condition});
    return values;
}

Result<SetValues> read_set_values(std::string_view bytes) {
    try {
        const auto blocks = read_syscfg_blocks(bytes, tree_read_options);
        if (!blocks) return blocks.failure();
        return SetValues{set_values(*blocks), conditional_entry_count(*blocks)};
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

}  // namespace velmora
