#pragma once

#include <cstddef>
#include <string_view>
#include <variant>

#include "common/result.h"
#include "definitions/config_definitions.h"
#include "definitions/file_settings.h"

namespace velmora {

// The definitions map of a reading that was only counted.
struct CountedDefinitions {
    std::size_t entries = 0;
};

// Exactly one outcome of reading a syscfg.yml, as read_config_definitions
// would give it, with the number of entries in place of the entries.
using DefinitionsCounting = std::variant<CountedDefinitions, NoDefinitions, MalformedDefinitions, Failure>;

// What counting a syscfg.yml finds: the outcome of its definitions, the
// number of values it sets (every entry of its "syscfg.vals" and
// "syscfg.vals.CONDITION" blocks) and the number of entries of its
// "syscfg.defs.CONDITION" blocks, as read_syscfg_blocks reads them (0 for a
// failure).
struct ConfigCounting {
    DefinitionsCounting definitions;
    std::size_t values = 0;
    std::size_t conditional_entries = 0;
};

// The outcome and counts that read_config_definitions_from_bytes and
// read_syscfg_blocks give for `bytes` read as a tree is (tree_read_options),
// found from libyaml's events without building the values. Never throws.
ConfigCounting count_config_definitions_from_bytes(std::string_view bytes);

// What the scan lists a file with for a counting: its entries, the values it
// sets and its conditional entries, or nothing for a file whose definitions
// every reader refuses.
FileSettings counted_file(const ConfigCounting& counting);

// The counted file of `bytes`: what a scan without a find index lists a file
// with. Malformed definitions count 0 like failures, so the scan does not
// list a file that every other reader would refuse.
FileSettings count_config_bytes(std::string_view bytes);

// The count as above with the name, description line and default value text
// of each setting, and what the other blocks hold, as
// summarize_with_full_reader gives them; builds only those texts. Never throws.
FileSettings summarize_config_bytes(std::string_view bytes);

// The same from the full reader: the count and settings as
// summary_of(read_config_definitions_from_bytes(bytes, tree_read_options))
// gives them, and the conditional definitions and set values of
// read_syscfg_blocks, also when
// "syscfg.defs" is missing or holds no mapping. Nothing for a failed read.
FileSettings summarize_with_full_reader(std::string_view bytes);

}  // namespace velmora
