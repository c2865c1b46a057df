#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "definitions/syscfg_blocks.h"

namespace velmora {

// One value a syscfg.yml sets for a setting that it or another package defines.
struct SetValue {
    std::string name;       // the key's value text
    std::string value;      // as the firmware reads it (see firmware_default_text): 0xff stays 0xff
    std::string condition;  // of its "syscfg.vals.CONDITION" block; empty for "syscfg.vals"
};

// Every value of every values block, block after block in document order.
std::vector<SetValue> set_values(const SyscfgBlocks& blocks);

// What the table tells of a file without settings of its own in "syscfg.defs".
struct SetValues {
    std::vector<SetValue> values;
    std::size_t conditional_entries = 0;  // of its "syscfg.defs.CONDITION" blocks
};

// The values a file with these bytes sets; fails as the definitions' reader fails.
Result<SetValues> read_set_values(std::string_view bytes);

}  // namespace velmora
