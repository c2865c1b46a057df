#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "header/value_kind.h"
#include "state/header_form.h"

namespace velmora {

// One setting to be written into a header. `value` is the text written: an
// override as typed, or a default already turned into its value text by the
// caller (the YAML value 0x10 arrives here as "16", true as "True").
// `original_type` is the kind of the setting's default; only the classic form
// reads it. `choices` are written after the setting as (1)/(0) macros, (1)
// for the one equal to `value`: generation gives the definition's in the
// firmware form, header mode those of the loaded header.
struct HeaderEntry {
    std::string value;
    ValueKind original_type = ValueKind::text;
    std::vector<std::string> choices = {};
    // A setting the firmware's build defines itself (APP_NAME, BSP_x, ...):
    // these stand in a group of their own, before the others.
    bool build_defined = false;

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

// Why a setting cannot go into a header.
enum class UnwritableReason : std::uint8_t {
    name_not_word,
    value_has_line_break,
    value_ends_in_backslash,
    value_leaves_open,
    value_has_nul,
};

// How messages say each reason, in the order of UnwritableReason.
struct UnwritableReasonRow {
    UnwritableReason reason;
    std::string_view english;
    std::string_view chinese;
};
inline constexpr UnwritableReasonRow unwritable_reason_table[] = {
    {UnwritableReason::name_not_word, "its name is not made of letters, digits and underscores",
     "名称不全是字母、数字和下划线"},
    {UnwritableReason::value_has_line_break, "its value holds a line break", "值中含有换行"},
    {UnwritableReason::value_ends_in_backslash, "its value ends in a backslash, which joins the next line to it",
     "值以反斜杠结尾，会把下一行接到这一行"},
    {UnwritableReason::value_leaves_open,
     "its value opens a comment or leaves a string or character literal open, which changes the lines after it",
     "值中的注释、字符串或字符常量没有闭合，会改变后面的行"},
    {UnwritableReason::value_has_nul, "its value holds a NUL byte", "值中含有空字符（NUL）"},
};

inline const UnwritableReasonRow& unwritable_reason_row(UnwritableReason reason) {
    return unwritable_reason_table[static_cast<std::size_t>(reason)];
}

// A setting the header writer leaves out, and why.
struct UnwritableSetting {
    // Its name, with line breaks and other control characters written as
    // \n, \r or \xNN so that a message naming it stays one line.
    std::string shown_name;
    UnwritableReason reason;

    bool operator==(const UnwritableSetting&) const = default;
};

// Why `name` with `entry` cannot go into a header in `form`, or nothing when
// it can. A name must be made of word characters (letters, digits and
// underscores, in the Unicode sense the header reader uses). A value must
// hold no line break (CR or LF) and no NUL byte, must not end in a backslash, and, as the
// form writes it, must close every string, character literal and comment it
// opens and open no `//` comment: otherwise text from a syscfg.yml or a
// settings file could write lines of its own (a directive) into the header,
// or join, hide or swallow the lines around it.
std::optional<UnwritableReason> unwritable_reason(std::string_view name, const HeaderEntry& entry, HeaderForm form);

// Removes from `configs` every setting unwritable_reason refuses in `form`
// and lists them in name order, for the caller to name in a warning.
std::vector<UnwritableSetting> take_unwritable_settings(HeaderEntries& configs, HeaderForm form);

// The whole header text for `configs`: comment block, include guard, accessor
// macros, the settings the build defines itself under a comment of their own,
// one guarded define per setting in code-point order of the names (in
// the firmware form an empty value is one `#undef` line), each followed by its
// choice macros, the closing line. A setting that
// unwritable_reason refuses is left out. Lines are joined by LF,
// with no LF after the last.
std::string generate_header_content(const HeaderEntries& configs, HeaderForm form = HeaderForm::classic);

// The text a setting's macro expands to: `(value)`, `"value"` or, in the
// firmware form for an empty value, nothing (the macro is left undefined).
std::string formatted_value(const HeaderEntry& entry, HeaderForm form);

// Whether the firmware would read `entry` otherwise from the classic form
// than from `firmware_value` in the firmware form: a text default the classic
// form quotes that the firmware takes as a number, an identifier or an
// expression, "None" or "" for a value the firmware leaves undefined, (True)
// for (1). A C string is the same in both.
bool firmware_reads_differently(const HeaderEntry& entry, std::string_view firmware_value);

// Every `#define MYNEWT_VAL_<name> <value>` found in `text` (lines joined by
// LF). A name defined again keeps its first place and takes the later value.
// Never fails: a text without a setting yields an empty list.
HeaderSettings parse_header_content(std::string_view text);

}  // namespace velmora
