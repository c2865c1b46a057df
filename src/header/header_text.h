#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One setting to be written into a header. `value` is the text written: an
// override as typed, or a default already turned into its value text by the
// caller (the YAML value 0x10 arrives here as "16", true as "True").
// `original_type` is the kind name of the setting's default ("int", "str", ...).
struct HeaderEntry {
    std::string value;
    std::string original_type;

    bool operator==(const HeaderEntry&) const = default;
};

// Writer input: setting name to entry.
using HeaderEntries = std::map<std::string, HeaderEntry>;

// How a header wrote a value: in one outer pair of parentheses, in one outer
// pair of double quotes (a lone double quote counts), or bare.
enum class ValueForm { bare, parenthesized, quoted };

// One setting read from a header: its name, its value as text without the
// outer pair, and the form the pair gave it.
struct HeaderSetting {
    std::string name;
    std::string value;
    ValueForm form = ValueForm::bare;

    bool operator==(const HeaderSetting&) const = default;
};

// Reader output, in the order in which each name first occurs.
using HeaderSettings = std::vector<HeaderSetting>;

// The whole header text for `configs`: comment block, include guard, accessor
// macros, one guarded define per setting in code-point order of the names, the
// closing line. Lines are joined by LF, with no LF after the last.
std::string generate_header_content(const HeaderEntries& configs);

// Every `#define MYNEWT_VAL_<name> <value>` found in `text` (lines joined by
// LF). A name defined again keeps its first place and takes the later value.
// Never fails: a text without a setting yields an empty list.
HeaderSettings parse_header_content(std::string_view text);

}  // namespace velmora
