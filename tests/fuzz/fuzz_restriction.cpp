// Parses arbitrary bytes as a restriction and evaluates it against values cut
// from the rest of the input, and checks what the check and the build rely
// on: the names come each once, and judging never depends on anything but
// the values (the same answer twice, the condition-free truth agreeing with
// the whole restriction when there is no condition).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "definitions/expression.h"

#include "fuzz_support.h"

using velmora::fuzz::check;

// The first line is the restriction; every further line "NAME=VALUE" gives a value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto line_end = bytes.find('\n');
    const std::string_view text = bytes.substr(0, line_end);
    std::map<std::string, std::string, std::less<>> values;
    for (std::string_view rest = line_end == std::string_view::npos ? std::string_view() : bytes.substr(line_end + 1);
         !rest.empty();) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const auto equals = line.find('=');
        if (equals != std::string_view::npos) values[std::string(line.substr(0, equals))] = line.substr(equals + 1);
    }

    const auto restriction = velmora::Expression::parse(text);
    if (!restriction) {
        check(!restriction.error().empty());
        return 0;
    }
    const auto& names = restriction->names();
    check(std::set<std::string>(names.begin(), names.end()).size() == names.size());
    const velmora::SettingValueLookup value_of = [&](std::string_view name) -> const std::string* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : &found->second;
    };
    const auto holds = restriction->holds(value_of, "own");
    check(restriction->holds(value_of, "own") == holds);
    const auto truth = restriction->truth(value_of);
    check(restriction->truth(value_of) == truth);
    if (restriction->is_not_null()) {
        check(holds == true);
        check(restriction->holds(value_of, "") == false);
    }
    // Every name known and none: both are answered without a fault.
    (void)restriction->holds([](std::string_view) -> const std::string* { return nullptr; });
    return 0;
}
