// Feeds arbitrary bytes to the settings file reader, takes what it accepts into
// a fresh state, and checks that whatever text is written back reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "state/column_widths.h"
#include "state/settings_file.h"

#include "fuzz_support.h"

using velmora::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto document = velmora::parse_settings_document(bytes);
    if (!document) return 0;

    velmora::AppState state = velmora::default_app_state("/");
    (void)velmora::take_settings(*document, state);
    (void)velmora::settings_hide_left_panel(*document);
    (void)velmora::format_width_map(state.column_widths);
    for (const auto& [key, value] : state.column_widths.items()) (void)velmora::stored_width(state.column_widths, key);

    for (const auto& written : {velmora::settings_text(*document), velmora::settings_text(velmora::settings_document(state))}) {
        if (!written) continue;  // text that is not UTF-8 cannot be written
        const auto reread = velmora::parse_settings_document(*written);
        check(reread.ok());
        check(velmora::settings_text(*reread).value() == *written);
    }
    return 0;
}
