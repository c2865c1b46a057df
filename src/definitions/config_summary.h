#pragma once

#include <cstddef>
#include <string_view>
#include <variant>

#include "common/result.h"
#include "definitions/config_definitions.h"
#include "scan/file_settings.h"

namespace velmora {

// The definitions map of a reading that was only counted.
struct CountedDefinitions {
    std::size_t entries = 0;
};

// Exactly one outcome of reading a syscfg.yml, as read_config_definitions
// would give it, with the number of entries in place of the entries.
using DefinitionsCounting = std::variant<CountedDefinitions, NoDefinitions, MalformedDefinitions, Failure>;

// The outcome and count read_config_definitions_from_bytes gives for `bytes`,
// found from libyaml's events without building the values. Never throws.
DefinitionsCounting count_config_definitions_from_bytes(std::string_view bytes);

// The count as above with the name, description line and default value text
// of each setting, and what the other blocks hold, as
// summarize_with_full_reader gives them; builds only those texts. Never throws.
FileSettings summarize_config_bytes(std::string_view bytes);

// The same from the full reader: the count and settings as
// summary_of(read_config_definitions_from_bytes(bytes)) gives them, and the
// conditional definitions and set values of read_syscfg_blocks, also when
// "syscfg.defs" is missing or holds no mapping. Nothing for a failed read.
FileSettings summarize_with_full_reader(std::string_view bytes);

}  // namespace velmora
