// Feeds arbitrary bytes to the syscfg.yml reader and checks what it promises:
// it never crashes or hangs, a failed load is a failed read with the same
// description, setting names are unique, descriptions are one line, and every
// loaded value has a value text within the bound the composer counted; floats
// read back from theirs exactly; a tree's reading of what loads is the same.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "definitions/config_definitions.h"
#include "yaml/yaml_composer.h"
#include "yaml/yaml_value.h"

#include "fuzz_support.h"

namespace {

using namespace velmora;

using velmora::fuzz::check;

bool is_decimal_integer(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The bound the composer counted for a collection's text, which its limits
// on aliases rest on.
std::uint64_t counted_text_bytes(const YamlValue& value) {
    if (const auto* sequence = value.as_sequence()) return sequence->extent.text_bytes;
    if (const auto* mapping = value.as_mapping()) return mapping->extent.text_bytes;
    return UINT64_MAX;
}

void check_value(const YamlValue& value, std::size_t depth) {
    check(depth <= yaml_max_nesting + 1);
    const std::string text = value_text(value);
    check(text.size() <= counted_text_bytes(value));
    check(!kind_name(value).empty());
    is_truthy(value);
    if (value.kind() == YamlKind::integer) check(is_decimal_integer(text));
    // A number keeps the text it was written in only where that differs from its value text.
    if (const auto written = value.written_text()) check(!written->empty() && *written != text);
    if (value.kind() == YamlKind::floating && !std::isnan(value.as_double())) {
        double again = 0;
        const std::string_view digits = text == "inf" || text == "-inf" ? std::string_view() : std::string_view(text);
        if (!digits.empty()) {
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), again);
            check(result.ec == std::errc{} && result.ptr == digits.data() + digits.size());
            check(again == value.as_double() && std::signbit(again) == std::signbit(value.as_double()));
        }
    }
    if (value.is_reference()) return;  // the enclosing collection is checked where it stands
    if (const auto* sequence = value.as_sequence()) {
        for (const auto& item : sequence->items) check_value(item, depth + 1);
    } else if (const auto* mapping = value.as_mapping()) {
        const bool unique_keys = value.kind() == YamlKind::mapping || value.kind() == YamlKind::set;
        for (std::size_t i = 0; i < mapping->size(); ++i) {
            const auto& pair = mapping->entries()[i];
            check(!pair.key.is_collection());
            if (unique_keys && i < 64)
                for (std::size_t j = 0; j < i; ++j) check(!same_yaml_key(mapping->entries()[j].key, pair.key));
            const bool nan_key = pair.key.kind() == YamlKind::floating && std::isnan(pair.key.as_double());
            check(!unique_keys || nan_key || mapping->find(pair.key) == &pair.value);
            check_value(pair.value, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto document = load_yaml_document(bytes);
    const DefinitionsReading reading = read_config_definitions_from_bytes(bytes);

    if (!document.ok()) {
        const auto* failure = std::get_if<Failure>(&reading);
        check(failure && failure->description == document.error() && !failure->description.empty());
        return 0;
    }
    check(!std::holds_alternative<Failure>(reading));
    // A tree's readers read whatever the strict reader reads, alike; they only
    // read more (nodes with a local tag, read without it).
    const auto tree = load_yaml_document(bytes, tree_read_options);
    check(tree.ok() && tree->dropped_tags.empty() && value_text(tree->root) == value_text(document->root));
    // Walking costs what the aliases expand to, which the composer's limits
    // keep to a few megabytes of text: every loaded value is walked.
    check_value(document->root, 0);

    if (const auto* definitions = std::get_if<ConfigDefinitions>(&reading)) {
        std::set<std::string> names;
        for (const auto& entry : *definitions) {
            check(names.emplace(entry.name).second);
            check(definitions->find(entry.name) == &entry.value);
            check(description_text(entry.value).find('\n') == std::string::npos);
            const YamlValue fallback = default_value(entry.value);
            value_text(fallback);
            check(!kind_name(fallback).empty());
        }
    }
    return 0;
}
