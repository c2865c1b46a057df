#include "header/literal_kind.h"

#include <initializer_list>
#include <string>

#include "common/unicode_space.h"
#include "common/unicode_regex.h"

namespace velmora {
namespace {

// With UCP `\d` is any Unicode decimal digit (full-width ones too), as number
// literals allow; one underscore may stand between two digits. Possessive
// repeats keep the match linear and off the JIT stack for long texts; giving
// back digits could never let the rest match. A text of millions of
// underscores that still runs into the engine's match limit counts as no
// literal.
constexpr std::string_view digits = R"(\d++(?:_\d++)*+)";

std::string join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
}

const UnicodeRegex& integer_literal() {
    static const UnicodeRegex pattern(join({R"(\A[+-]?)", digits, R"(\z)"}));
    return pattern;
}

const UnicodeRegex& float_literal() {
    // Digits with a point (at least one digit beside it) or without, then an
    // optional exponent; or one of the words, in ASCII letters only, since
    // caseless UTF matching would also take look-alikes such as the Kelvin sign.
    static const UnicodeRegex pattern(join({
        R"(\A[+-]?(?:)",
        "(?:", digits, R"((?:\.(?:)", digits, R"()?)?|\.)", digits, ")",
        "(?:[eE][+-]?", digits, ")?",
        "|[iI][nN][fF](?:[iI][nN][iI][tT][yY])?|[nN][aA][nN]",
        R"()\z)",
    }));
    return pattern;
}

}  // namespace

ValueKind infer_kind_from_default_text(std::string_view default_text) {
    const std::string_view text = strip_unicode_space(default_text);
    if (integer_literal().matches(text)) return ValueKind::integer;
    if (float_literal().matches(text)) return ValueKind::floating;
    return ValueKind::text;
}

}  // namespace velmora
