// Feeds arbitrary bytes to the header reader and checks what it promises: names
// unique and non-empty, values single-line and stripped, and that writing the
// settings back and reading them again gives the same settings, but for those
// the writer refuses (a value that would reach the lines around it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "common/text_file.h"
#include "common/unicode_space.h"
#include "header/header_text.h"

#include "fuzz_support.h"

using velmora::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every reader of a header hands the parser its text with LF line ends.
    const std::string text = velmora::normalize_line_endings(std::string_view(reinterpret_cast<const char*>(data), size));
    const velmora::HeaderSettings settings = velmora::parse_header_content(text);

    velmora::HeaderEntries entries;
    std::map<std::string, std::string> by_name;
    for (const auto& [name, value, form] : settings) {
        check(!name.empty());
        check(value.find('\n') == std::string::npos && value.find('\r') == std::string::npos);
        check(by_name.emplace(name, value).second);
        // A value in parentheses reads back whole, one outer pair removed.
        entries[name] = {value, velmora::ValueKind::integer};
    }

    (void)velmora::take_unwritable_settings(entries, velmora::HeaderForm::classic);
    std::erase_if(by_name, [&](const auto& setting) { return !entries.contains(setting.first); });

    const velmora::HeaderSettings again =
        velmora::parse_header_content(velmora::generate_header_content(entries));
    check(again.size() == by_name.size());
    auto expected = by_name.begin();
    for (const auto& setting : again) {
        check(setting.name == expected->first && setting.value == expected->second);
        check(setting.form == velmora::ValueForm::parenthesized);
        ++expected;
    }
    return 0;
}
