#pragma once

#include <optional>
#include <string_view>

namespace velmora {

// The two ways of writing a header's settings.
enum class HeaderForm {
    // By the kind of each setting's default: `(value)` for an integer, a
    // float or a boolean, a C string `"value"` for anything else.
    classic,
    // As the firmware's own build writes them: `(value)` with the value's
    // text verbatim, `#undef` for an empty value, and for a setting with
    // choices `MYNEWT_VAL_<name>__<choice>` as (1) for the chosen one and (0)
    // for the others.
    firmware,
};

struct HeaderFormRow {
    HeaderForm form;
    std::string_view name;   // in the settings file and the CLI's --form
    std::string_view label;  // in the window's choice of form
};

// One row per form, in the order of HeaderForm and of the window's choice.
inline constexpr HeaderFormRow header_form_table[] = {
    {HeaderForm::classic, "classic", "经典格式"},
    {HeaderForm::firmware, "firmware", "固件格式"},
};

// "classic" or "firmware".
std::string_view header_form_name(HeaderForm form);

// The form a settings file or an option names; nothing for another text.
std::optional<HeaderForm> header_form_named(std::string_view name);

}  // namespace velmora
