#pragma once

// syscfg.yml texts whose aliases multiply a short text into megabytes, for
// the tests of the limits on what aliases may add.

#include <string>

namespace velmora::testing {

// A setting whose `field` holds aliases over a text of 63 control characters,
// each printed as "\x01": 98 × 98 × 98 copies when `levels` is 3 (past the
// limit of what aliases may add), 98 × 160 when 2 (just within it, 4 MB of text).
inline std::string amplified_setting(const std::string& name, const std::string& field, int levels) {
    const auto list = [](const std::string& alias, int copies) {
        std::string out = "[";
        for (int i = 0; i < copies; ++i) out += alias + (i + 1 < copies ? ", " : "]\n");
        return out;
    };
    std::string yaml = "syscfg.defs:\n  " + name + ":\n    other0: &s \"";
    for (int i = 0; i < 63; ++i) yaml += "\\x01";
    yaml += "\"\n    other1: &l1 " + list("*s", 98);
    if (levels == 3)
        yaml += "    other2: &l2 " + list("*l1", 98) + "    " + field + ": " + list("*l2", 98);
    else
        yaml += "    " + field + ": " + list("*l1", 160);
    return yaml + "  PLAIN: {description: plain, value: 1}\n";
}

}  // namespace velmora::testing
