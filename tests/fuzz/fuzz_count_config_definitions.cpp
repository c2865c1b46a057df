// The counting and summarizing walk over libyaml's events must give what the
// full reader gives for any bytes, read as a tree is read (local tags
// dropped): the same outcome with the same
// description, the same count and number of set values, the same setting
// names, descriptions and default texts in the same order, and the same
// conditional settings and set values with their conditions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "definitions/config_definitions.h"
#include "definitions/config_summary.h"
#include "definitions/syscfg_blocks.h"

#include "fuzz_support.h"

namespace {

using namespace velmora;

using velmora::fuzz::check;

void check_same(const ConfigCounting& counting, const DefinitionsReading& reading, std::string_view bytes) {
    check(counting.definitions.index() == reading.index());
    if (const auto* counted = std::get_if<CountedDefinitions>(&counting.definitions))
        check(counted->entries == std::get<ConfigDefinitions>(reading).size());
    if (const auto* failure = std::get_if<Failure>(&counting.definitions))
        check(failure->description == std::get<Failure>(reading).description);
    if (const auto* malformed = std::get_if<MalformedDefinitions>(&counting.definitions))
        check(malformed->description == std::get<MalformedDefinitions>(reading).description &&
              malformed->empty == std::get<MalformedDefinitions>(reading).empty);
    const auto blocks = read_syscfg_blocks(bytes, tree_read_options);
    check(counting.values == (blocks ? set_value_count(*blocks) : 0));
    check(counting.conditional_entries == (blocks ? conditional_entry_count(*blocks) : 0));
}

void check_same(const FileSettings& walked, const FileSettings& read) {
    check(walked.count == read.count);
    check(walked.value_count == read.value_count && walked.conditional_count == read.conditional_count);
    check(walked.settings == read.settings);
    check(walked.other == read.other);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const DefinitionsReading reading = read_config_definitions_from_bytes(bytes, tree_read_options);
    const ConfigCounting counting = count_config_definitions_from_bytes(bytes);
    check_same(counting, reading, bytes);
    const FileSettings read = summarize_with_full_reader(bytes);
    check(read.count == summary_of(reading).count && read.settings == summary_of(reading).settings);
    const FileSettings counted = counted_file(counting);
    check(counted.count == read.count && counted.value_count == read.value_count &&
          counted.conditional_count == read.conditional_count);
    check_same(summarize_config_bytes(bytes), read);
    return 0;
}
