/*
 * Sorts the top-level keys of a syscfg.yml into definitions blocks, values blocks and
 * restrictions, and notes the blocks whose content is not a mapping. The blocks point into the
 * parsed document, which travels with them in the same SyscfgBlocks and has to outlive their use.
 * Other top-level keys are passed over without a message.
 */
#include "definitions/syscfg_blocks.h"

#include <optional>

#include "definitions/config_definitions.h"
#include "definitions/definition_rules.h"

namespace velmora {

// The result is a view into `key`. For the block "syscfg.vals", the key "syscfg.vals.A" gives "A",
// while "syscfg.valsA" and "syscfg.vals." give nothing.
std::optional<std::string_view> block_condition(std::string_view key, std::string_view block) {
    if (!key.starts_with(block)) return std::nullopt;
    key.remove_prefix(block.size());
    if (key.empty()) return key;
    if (key.front() != '.' || key.size() == 1) return std::nullopt;
    return key.substr(1);
}

std::string_view condition_expression(std::string_view condition) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (condition.size() >= 2 && (condition.front() == '\'' || condition.front() == '"') &&
        condition.back() == condition.front())
        return condition.substr(1, condition.size() - 2);
    return condition;
}

bool is_definitions_block_key(std::string_view key) { return block_condition(key, definitions_block_key).has_value(); }

Result<SyscfgBlocks> read_syscfg_blocks(std::string_view bytes, const YamlReadOptions& options) {
    try {
        auto document = load_yaml_document(bytes, options);
        if (!document) return document.failure();
        return syscfg_blocks_of(std::move(*document));
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

std::size_t set_value_count(const SyscfgBlocks& blocks) {
    std::size_t count = 0;
    for (const SyscfgBlock& block : blocks.values) count += block.settings ? block.settings->size() : 0;
    return count;
}

std::size_t conditional_entry_count(const SyscfgBlocks& blocks) {
    std::size_t count = 0;
    for (const SyscfgBlock& block : blocks.definitions)
        if (!block.condition.empty()) count += block.settings ? block.settings->size() : 0;
    return count;
}

Result<SyscfgBlocks> syscfg_blocks_of(YamlDocument document) {
    try {
        // The document moves in first, because the blocks listed below must point into the copy
        // that is returned.
        SyscfgBlocks blocks{std::move(document), {}, {}, {}, {}, {}};
        const YamlMapping* top = blocks.document.root.as_mapping();
        // as_mapping also answers for other kinds stored as a mapping, so the kind is checked as
        // well.
        if (!top || blocks.document.root.kind() != YamlKind::mapping) return blocks;
        for (const auto& [key, value] : *top) {
            if (key.kind() != YamlKind::text) continue;
            const std::string_view name = key.as_text();
            if (name == restrictions_block_key) {
                // A single restriction written without a list counts as a list of one.
                if (const auto* sequence = value.as_sequence())
                    for (const auto& item : sequence->items) blocks.restrictions.push_back(value_text(item));
                else if (value.kind() != YamlKind::null)
                    blocks.restrictions.push_back(value_text(value));
                continue;
            }
            auto condition = block_condition(name, definitions_block_key);
            auto* list = &blocks.definitions;
            if (!condition) {
                condition = block_condition(name, values_block_key);
                list = &blocks.values;
            }
            if (!condition) continue;
            // A block left empty is neither listed nor malformed.
            if (value.kind() == YamlKind::null) continue;
            if (value.kind() != YamlKind::mapping) {
                blocks.malformed.push_back("\"" + std::string(name) + "\" holds " + std::string(held_phrase(value)) +
                                           ", not a mapping of settings");
                // Conditional blocks do not count here: the name has to be the bare key.
                if (name == definitions_block_key) blocks.malformed_definitions = blocks.malformed.back();
                continue;
            }
            list->push_back({std::string(*condition), value.as_mapping()});
        }
        return blocks;
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

}  // namespace velmora
