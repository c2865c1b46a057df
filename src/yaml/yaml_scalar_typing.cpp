// YAML 1.1 typing of scalars. The forms use the ASCII digits only; every
// matcher below reads the whole scalar, which must match one form exactly.
#include "yaml/yaml_scalar_typing.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "common/ascii_case.h"
#include "yaml/yaml_big_integer.h"

namespace velmora {
namespace {

// Turns the text of one scalar into a typed YAML value. A scalar without a tag enters at
// resolve_plain_scalar, which uses the first character to choose the forms to try and falls back
// to text when none matches; one with an explicit type enters at construct_tagged_scalar, which
// tries that type alone and fails on a mismatch. For integers and timestamps a match step checks
// the form and a value step then converts it, checks the limits and may fail the read. The matched
// forms hold views into the scalar, so its text must outlive them. Nothing is kept between calls
// except what goes into the caller's YamlStorage.
constexpr std::size_t npos = std::string_view::npos;

// Converting digits of base 2, 8, 16 or 60 into decimal takes time that grows
// with the square of their count, so such integers have a length limit.
// Decimal integers need no conversion and have none.
constexpr std::size_t max_converted_digits = 4096;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }
bool is_binary_digit(char c) { return c == '0' || c == '1'; }
bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The tests run from the highest ASCII range down, so 'f' and 'F' both give 15 and '7' gives 7.
// The character must already have passed one of the digit tests above; anything else gives a
// meaningless number.
unsigned digit_value(char c) {
    if (c >= 'a') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A') return static_cast<unsigned>(c - 'A' + 10);
    return static_cast<unsigned>(c - '0');
}

std::string without_underscores(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != '_') out += c;
    return out;
}

// The scalar in quotes for a failure description, cut short when long.
std::string quoted_excerpt(std::string_view text) {
    constexpr std::size_t limit = 40;
    if (text.size() <= limit) return "'" + std::string(text) + "'";
    // text[cut] is the first byte left out. While it is a UTF-8 continuation byte (10xxxxxx) the
    // cut lies inside a character, so it moves back to that character's first byte and the excerpt
    // stays valid UTF-8.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return "'" + std::string(text.substr(0, cut)) + "...'";
}

// Index after a base-60 group, ":" and 0 to 59 written with one or two
// digits, that starts at `i`; npos when none starts there.
std::size_t skip_sixty_group(std::string_view s, std::size_t i) {
    if (i >= s.size() || s[i] != ':') return npos;
    ++i;
    if (i >= s.size() || !is_digit(s[i])) return npos;
    // Two digits are taken together, so the first may be at most 5: ":59" is a group and ":60" is
    // none. A third digit is left for the caller, which finds no ":" there and rejects the scalar.
    if (i + 1 < s.size() && is_digit(s[i + 1])) return s[i] <= '5' ? i + 2 : npos;
    return i + 1;
}

// ---- integers

struct IntegerForm {
    bool negative = false;
    unsigned base = 10;     // 2, 8, 10, 16, or 60 for groups after ":"
    std::string_view body;  // after the sign and the 0b, 0 or 0x prefix; underscores kept
};

// Underscores may stand anywhere, even first or last. With digit_required unset, a body that is
// empty or holds underscores alone passes too.
template <class IsDigit>
bool digits_and_underscores(std::string_view body, IsDigit is_valid_digit, bool digit_required) {
    bool any_digit = false;
    for (const char c : body) {
        if (c == '_') continue;
        if (!is_valid_digit(c)) return false;
        any_digit = true;
    }
    return any_digit || !digit_required;
}

// Checks the form only; integer_value computes the number. "-0x1F" gives negative, base 16 and
// body "1F"; "1:30" gives base 60 with the whole "1:30" as its body. The prefixes are tested
// before the bare leading zero, which would otherwise claim "0b1" and "0x1" as octal and reject
// them.
std::optional<IntegerForm> match_integer(std::string_view s) {
    IntegerForm form;
    std::string_view rest = s;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        form.negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) return std::nullopt;
    // "0b" and "0x" need at least one digit after them: "0x_" holds no number
    // and stays a text.
    if (rest.starts_with("0b")) {
        form.base = 2;
        form.body = rest.substr(2);
        if (digits_and_underscores(form.body, is_binary_digit, true)) return form;
        return std::nullopt;
    }
    if (rest.starts_with("0x")) {
        form.base = 16;
        form.body = rest.substr(2);
        if (digits_and_underscores(form.body, is_hex_digit, true)) return form;
        return std::nullopt;
    }
    if (rest[0] == '0') {
        form.body = rest;
        if (rest.size() == 1) return form;  // decimal zero
        form.base = 8;                      // a leading zero means octal
        form.body = rest.substr(1);
        // "012" is ten. "08" is no octal number, and as it has no point either, a plain "08" ends
        // as text. The zero already read counts as a digit, so "0_" is accepted and reads as zero.
        if (digits_and_underscores(form.body, is_octal_digit, false)) return form;
        return std::nullopt;
    }
    // Zero was handled above, so a base-10 or base-60 body of more than one character starts with
    // 1 to 9. integer_value relies on this when it uses the decimal digits unchanged as the value
    // text.
    if (rest[0] < '1' || rest[0] > '9') return std::nullopt;
    std::size_t i = 1;
    while (i < rest.size() && (is_digit(rest[i]) || rest[i] == '_')) ++i;
    form.body = rest;
    if (i == rest.size()) return form;
    // Whatever follows the decimal part must be base-60 groups up to the very end: "12:30:45"
    // passes, while "2024-01-05" stops at "-" and is left for the timestamp matcher.
    while (i < rest.size()) {
        i = skip_sixty_group(rest, i);
        if (i == npos) return std::nullopt;
    }
    form.base = 60;
    return form;
}

// Values within the signed 64-bit range become plain integers; the others are stored as decimal
// text.
YamlValue signed_integer(bool negative, std::uint64_t magnitude, YamlStorage& storage) {
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (magnitude <= max) {
        const auto value = static_cast<std::int64_t>(magnitude);
        return YamlValue::integer(negative ? -value : value);
    }
    // The lowest 64-bit value has a magnitude one above the highest, so it cannot be made by
    // negating a positive int64_t and gets its own case.
    if (negative && magnitude == max + 1) return YamlValue::integer(std::numeric_limits<std::int64_t>::min());
    return YamlValue::big_integer(storage, (negative ? "-" : "") + std::to_string(magnitude));
}

// Adds the digits of `digits` (of `base`, underscores skipped) to `number`,
// several digits per step.
void accumulate_digits(BigNatural& number, std::string_view digits, unsigned base) {
    std::uint64_t factor = 1;
    std::uint64_t chunk = 0;
    for (const char c : digits) {
        if (c == '_') continue;
        chunk = chunk * base + digit_value(c);
        factor *= base;
        // Flushing before the next digit could push the factor past 32 bits keeps both arguments
        // of multiply_add within 32 bits. In base 16 this happens after 7 digits, in base 10 after
        // 9 and in base 2 after 31.
        if (factor * base > UINT32_MAX) {
            number.multiply_add(factor, chunk);
            factor = 1;
            chunk = 0;
        }
    }
    // The digits since the last flush go in with their own smaller factor. A factor of 1 means
    // that none are pending.
    if (factor > 1) number.multiply_add(factor, chunk);
}

// Calls `add(group)` for each number after a ":" of a base-60 integer.
template <class Add>
void for_each_sixty_group(std::string_view body, Add add) {
    // Relies on match_integer having checked the body: each group is one or two digits from 0 to
    // 59, so neither the digit values nor the sum need a check here.
    for (std::size_t colon = body.find(':'); colon != npos; colon = body.find(':', colon + 1)) {
        unsigned group = 0;
        for (std::size_t i = colon + 1; i < body.size() && body[i] != ':'; ++i)
            group = group * 10 + digit_value(body[i]);
        add(group);
    }
}

// Expects a form from match_integer. A decimal goes straight through from_chars. The other bases
// are summed in 64 bits first and are read again from the start with BigNatural if that overflows.
// The only failure is the length limit.
Result<YamlValue> integer_value(const IntegerForm& form, YamlStorage& storage) {
    if (form.base == 10) {
        std::uint64_t magnitude = 0;
        const auto digits = without_underscores(form.body);
        // The digits carry no sign and are never empty, so the one possible error is a number
        // beyond 64 bits.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        if (error == std::errc{}) return signed_integer(form.negative, magnitude, storage);
        // Beyond 64 bits the decimal digits are already the value text.
        return YamlValue::big_integer(storage, (form.negative ? "-" : "") + digits);
    }

    // Only real digits count towards the limit, leading zeros included; underscores and the colons
    // of base-60 groups cost nothing.
    std::size_t digit_count = 0;
    for (const char c : form.body) digit_count += c != '_' && c != ':';
    if (digit_count > max_converted_digits)
        return Failure{"integer of more than " + std::to_string(max_converted_digits) +
                       " digits in base " + std::to_string(form.base) + " is too long to convert"};

    // A base-60 integer: its first part is decimal, and each group after ":"
    // adds one base-60 digit.
    const unsigned digit_base = form.base == 60 ? 10 : form.base;
    const std::string_view leading = form.base == 60 ? form.body.substr(0, form.body.find(':')) : form.body;

    // Most integers fit 64 bits; only the rest take the slow road.
    std::uint64_t magnitude = 0;
    bool fits = true;
    const auto add = [&](std::uint64_t base, std::uint64_t digit) {
        // Dividing first tests whether magnitude * base + digit would pass UINT64_MAX without
        // computing it. Once fits is false it stays so and later digits are ignored, since the
        // partial magnitude is of no more use.
        if (!fits || magnitude > (UINT64_MAX - digit) / base) fits = false;
        else magnitude = magnitude * base + digit;
    };
    for (const char c : leading)
        if (c != '_') add(digit_base, digit_value(c));
    if (form.base == 60) for_each_sixty_group(form.body, [&](unsigned group) { add(60, group); });
    if (fits) return signed_integer(form.negative, magnitude, storage);

    // Starts again from the first digit, because the 64-bit attempt stopped at an unknown place.
    // For base 60 the decimal part goes in first, then each group multiplies by 60 and adds
    // itself.
    BigNatural number;
    accumulate_digits(number, leading, digit_base);
    if (form.base == 60) for_each_sixty_group(form.body, [&](unsigned group) { number.multiply_add(60, group); });
    if (const auto small = number.to_uint64()) return signed_integer(form.negative, *small, storage);
    return YamlValue::big_integer(storage, (form.negative ? "-" : "") + number.decimal());
}

// ---- floats

// A float reading rounds a number beyond the range of double to infinity or
// zero, where from_chars refuses it; `text` is digits[.digits][e[+-]digits].
double out_of_range_value(std::string_view text) {
    if (!text.empty() && text[0] == '-') return -out_of_range_value(text.substr(1));
    long long exponent = 0;
    const std::size_t e_at = text.find_first_of("eE");
    if (e_at != npos) {
        std::size_t i = e_at + 1;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        // The cap keeps an exponent of any length from overflowing; the loop goes on over the
        // remaining digits without changing the result.
        for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    const std::string_view mantissa = text.substr(0, e_at);
    // Without a point find gives npos, and the minimum then places the point after the last digit.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == npos) return 0.0;
    // The first significant digit stands at 10^(position - 1).
    const long long position = first < point ? static_cast<long long>(point - first)
                                             : -static_cast<long long>(first - point - 1);
    return position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Reads a number that from_chars understands, whole.
std::optional<double> parse_double(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // This test comes before the range test because from_chars also moves past a number it finds
    // out of range. Trailing characters are thus refused in both cases, and out_of_range_value
    // sees a complete number.
    if (end != text.data() + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) return out_of_range_value(text);
    if (error != std::errc{}) return std::nullopt;
    return value;
}

// The groups of a base-60 float, each read as a float, summed from the last
// group as the reference definition does, so that rounding agrees.
std::optional<double> sexagesimal_float(std::string_view text) {
    // Walks from the last group to the first while base grows by 60. "1:30.5" adds 30.5 * 1 and
    // then 1 * 60, which gives 90.5. An empty group, as in "1::30", fails in parse_double. The
    // text must not be empty.
    double value = 0.0;
    double base = 1.0;
    std::size_t end = text.size();
    while (true) {
        const std::size_t colon = text.rfind(':', end - 1);
        const std::size_t start = colon == npos ? 0 : colon + 1;
        const auto part = parse_double(text.substr(start, end - start));
        if (!part) return std::nullopt;
        value += *part * base;
        base *= 60;
        if (colon == npos) return value;
        end = colon;
        // A colon at the very start leaves no group before it. Going on with end at 0 would make
        // end - 1 wrap round and restart the search at the end of the text.
        if (end == 0) return std::nullopt;
    }
}

// Sets end only when it succeeds. At least three characters are needed, the letter, a sign and a
// digit, so "1.5e5" is a text as a plain scalar while "1.5e+5" is a float.
bool is_exponent_at(std::string_view s, std::size_t i, std::size_t& end) {
    if (i + 2 >= s.size() || (s[i] != 'e' && s[i] != 'E')) return false;
    if (s[i + 1] != '+' && s[i + 1] != '-') return false;  // the sign is required
    std::size_t j = i + 2;
    if (j >= s.size() || !is_digit(s[j])) return false;
    while (j < s.size() && is_digit(s[j])) ++j;
    end = j;
    return true;
}

// Index after `[0-9_]*` from i.
std::size_t skip_digits_and_underscores(std::string_view s, std::size_t i) {
    while (i < s.size() && (is_digit(s[i]) || s[i] == '_')) ++i;
    return i;
}

// Checks the form with underscores still in place, then removes them and converts. The sign is
// taken off first and multiplied back in at the end, so the conversions below see unsigned
// numbers.
std::optional<double> match_float(std::string_view s) {
    std::string_view rest = s;
    const bool has_sign = !rest.empty() && (rest[0] == '+' || rest[0] == '-');
    const double sign = !rest.empty() && rest[0] == '-' ? -1.0 : 1.0;
    if (has_sign) rest.remove_prefix(1);
    if (rest.empty()) return std::nullopt;
    if (rest == ".inf" || rest == ".Inf" || rest == ".INF") return sign * std::numeric_limits<double>::infinity();
    if (rest == ".nan" || rest == ".NaN" || rest == ".NAN") {
        // Infinity may carry a sign, but "-.nan" is not a float form and stays text as a plain
        // scalar.
        if (has_sign) return std::nullopt;
        return std::numeric_limits<double>::quiet_NaN();
    }
    std::size_t i = 0;
    if (rest[0] == '.') {
        // ".5" takes no sign: "-.5" is a text.
        if (has_sign || rest.size() < 2 || !is_digit(rest[1])) return std::nullopt;
        i = skip_digits_and_underscores(rest, 1);
    } else if (is_digit(rest[0])) {
        i = skip_digits_and_underscores(rest, 1);
        if (i < rest.size() && rest[i] == ':') {
            while (i < rest.size() && rest[i] == ':') {
                i = skip_sixty_group(rest, i);
                if (i == npos) return std::nullopt;
            }
            // Base-60 floats need a point after the last group: "1:30.5" is 90.5. "1:30" is an
            // integer, which numeric_or_timestamp has tried before.
            if (i >= rest.size() || rest[i] != '.') return std::nullopt;
            if (skip_digits_and_underscores(rest, i + 1) != rest.size()) return std::nullopt;
            const auto value = sexagesimal_float(without_underscores(rest));
            if (!value) return std::nullopt;
            return sign * *value;
        }
        if (i >= rest.size() || rest[i] != '.') return std::nullopt;  // "1e5" has no point
        i = skip_digits_and_underscores(rest, i + 1);
    } else {
        return std::nullopt;
    }
    if (i < rest.size()) {
        std::size_t end = 0;
        if (!is_exponent_at(rest, i, end) || end != rest.size()) return std::nullopt;
    }
    // from_chars wants digits on both sides of the point.
    std::string number = without_underscores(rest);
    // Both branches above have made sure of a point, so find cannot fail here.
    const std::size_t point = number.find('.');
    // The zero after the point goes in first, since one put at the front would shift the point's
    // index. "1.e+5" becomes "1.0e+5", and ".5" becomes "0.5" on the next line.
    if (point + 1 == number.size() || !is_digit(number[point + 1])) number.insert(point + 1, "0");
    if (point == 0) number.insert(0, "0");
    const auto value = parse_double(number);
    if (!value) return std::nullopt;
    return sign * *value;
}

// ---- booleans and null

std::optional<bool> match_boolean(std::string_view s) {
    // The longest word is "false", so the upper bound also keeps the writes to lower within its
    // five bytes. The lower bound leaves "y" and "n" as texts.
    if (s.size() < 2 || s.size() > 5) return std::nullopt;
    // All lower case, all upper case, or a capital first letter only.
    char lower[5];
    bool rest_lower = true;
    bool rest_upper = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool upper = c >= 'A' && c <= 'Z';
        lower[i] = upper ? static_cast<char>(c + ('a' - 'A')) : c;
        if (i > 0) {
            rest_lower = rest_lower && !upper;
            rest_upper = rest_upper && upper;
        }
    }
    // "yes", "Yes" and "YES" pass. "yES" fails because its first letter is not a capital, and
    // "YeS" because the rest is mixed.
    if (!rest_lower && !(rest_upper && s[0] >= 'A' && s[0] <= 'Z')) return std::nullopt;
    const std::string_view word(lower, s.size());
    if (word == "yes" || word == "true" || word == "on") return true;
    if (word == "no" || word == "false" || word == "off") return false;
    return std::nullopt;
}

bool is_null_word(std::string_view s) {
    return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL";
}

// ---- timestamps

struct TimestampForm {
    int year = 0, month = 0, day = 0;
    bool two_digit_date = true;  // month and day each written with two digits
    bool has_time = false;
    int hour = 0, minute = 0, second = 0;
    // A view into the scalar, without the point. It is empty both without a fraction and for a
    // bare point as in "12:00:00.".
    std::string_view fraction;
    bool has_zone = false;
    int zone_sign = 1, zone_hour = 0, zone_minute = 0;
};

// Reads `min_count` to `max_count` digits at i as a number.
bool read_number(std::string_view s, std::size_t& i, std::size_t min_count, std::size_t max_count, int& out) {
    std::size_t count = 0;
    out = 0;
    while (count < max_count && i < s.size() && is_digit(s[i])) {
        out = out * 10 + (s[i] - '0');
        ++i;
        ++count;
    }
    return count >= min_count;
}

bool expect(std::string_view s, std::size_t& i, char c) {
    if (i >= s.size() || s[i] != c) return false;
    ++i;
    return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Checks the layout and digit counts only; month 13 or hour 99 passes and is refused by
// timestamp_value. So a scalar that looks like a timestamp but is impossible fails the read
// instead of turning into text.
std::optional<TimestampForm> match_timestamp(std::string_view s) {
    TimestampForm t;
    std::size_t i = 0;
    if (!read_number(s, i, 4, 4, t.year) || !expect(s, i, '-')) return std::nullopt;
    std::size_t start = i;
    if (!read_number(s, i, 1, 2, t.month) || !expect(s, i, '-')) return std::nullopt;
    // Three characters are two digits and the "-" that follows. For "2024-1-05" only two were
    // read, so the flag drops; a plain date then stays text, while one with a time or an explicit
    // timestamp type is still accepted.
    t.two_digit_date = i - start == 3;
    start = i;
    if (!read_number(s, i, 1, 2, t.day)) return std::nullopt;
    t.two_digit_date = t.two_digit_date && i - start == 2;
    if (i == s.size()) return t;

    if (s[i] == 'T' || s[i] == 't') {
        ++i;
    } else if (is_blank(s[i])) {
        while (i < s.size() && is_blank(s[i])) ++i;
    } else {
        return std::nullopt;
    }
    t.has_time = true;
    if (!read_number(s, i, 1, 2, t.hour) || !expect(s, i, ':') || !read_number(s, i, 2, 2, t.minute) ||
        !expect(s, i, ':') || !read_number(s, i, 2, 2, t.second))
        return std::nullopt;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fraction_start = ++i;
        while (i < s.size() && is_digit(s[i])) ++i;
        t.fraction = s.substr(fraction_start, i - fraction_start);
    }
    if (i == s.size()) return t;

    while (i < s.size() && is_blank(s[i])) ++i;
    if (i < s.size() && s[i] == 'Z') {
        t.has_zone = true;
        ++i;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        t.has_zone = true;
        t.zone_sign = s[i] == '-' ? -1 : 1;
        ++i;
        // The zone hour takes one or two digits and the minutes need a colon: "+5" and "+05:30"
        // match, while "+0530" leaves "30" over and is refused at the end.
        if (!read_number(s, i, 1, 2, t.zone_hour)) return std::nullopt;
        if (i < s.size() && s[i] == ':') {
            ++i;
            if (!read_number(s, i, 2, 2, t.zone_minute)) return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    return t;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; timestamp_value checks it before calling.
int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// The ranges are checked before the casts to the narrow fields, so no value is cut off. The text
// is used only in the failure description.
Result<YamlValue> timestamp_value(const TimestampForm& t, std::string_view text, YamlStorage& storage) {
    const auto impossible = [&](const char* what) {
        return Failure{"impossible date or time " + quoted_excerpt(text) + ": " + what};
    };
    if (t.year < 1) return impossible("year 0 does not exist");
    if (t.month < 1 || t.month > 12) return impossible("month out of range");
    if (t.day < 1 || t.day > days_in_month(t.year, t.month)) return impossible("day out of range for the month");
    YamlTimestamp value;
    value.year = static_cast<std::int16_t>(t.year);
    value.month = static_cast<std::uint8_t>(t.month);
    value.day = static_cast<std::uint8_t>(t.day);
    if (!t.has_time) return YamlValue::date(storage, value);

    if (t.hour > 23) return impossible("hour out of range");
    if (t.minute > 59) return impossible("minute out of range");
    // A second of 60, as a leap second is written, is refused too.
    if (t.second > 59) return impossible("second out of range");
    value.hour = static_cast<std::uint8_t>(t.hour);
    value.minute = static_cast<std::uint8_t>(t.minute);
    value.second = static_cast<std::uint8_t>(t.second);
    // The first six fraction digits, padded with zeros, are microseconds.
    int microsecond = 0;
    // ".5" gives 500000 and ".1234567" gives 123456: digits past the sixth are dropped, not
    // rounded.
    for (std::size_t k = 0; k < 6; ++k)
        microsecond = microsecond * 10 + (k < t.fraction.size() ? t.fraction[k] - '0' : 0);
    value.microsecond = microsecond;
    if (t.has_zone) {
        // The sign applies to hours and minutes together, so "-05:30" is -330. "Z" leaves both at
        // zero and stores an offset of 0, whereas a time without a zone leaves offset_minutes
        // untouched.
        const int offset = t.zone_sign * (t.zone_hour * 60 + t.zone_minute);
        if (offset <= -24 * 60 || offset >= 24 * 60) return impossible("time zone offset of a day or more");
        value.offset_minutes = static_cast<std::int16_t>(offset);
    }
    return YamlValue::date_time(storage, value);
}

// ---- binary

std::optional<std::string> decode_base64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    // Collects six bits per character and gives out a byte once eight are there. "TQ==" brings 12
    // bits: the first eight make the byte "M", and the four left over are dropped.
    std::uint32_t buffer = 0;
    int bits = 0;
    std::size_t data = 0;
    std::size_t padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;  // line breaks of a block
        if (c == '=') {
            ++padding;
            continue;
        }
        // Padding may stand only at the end, with nothing but white space between or after it.
        if (padding > 0) return std::nullopt;
        int value = -1;
        if (c >= 'A' && c <= 'Z') value = c - 'A';
        else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
        else if (is_digit(c)) value = c - '0' + 52;
        else if (c == '+') value = 62;
        else if (c == '/') value = 63;
        if (value < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        ++data;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
            // Keeps only the bits not yet given out, so the buffer never holds more than 12 bits
            // however long the text is.
            buffer &= (1u << bits) - 1;
        }
    }
    static constexpr std::size_t padding_for_remainder[] = {0, 9, 2, 1};  // 9: impossible
    if (padding != padding_for_remainder[data % 4]) return std::nullopt;
    return out;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// Needs a text that is not empty. The order decides between forms: "12:30:45" is the base-60
// integer 45045, not a time of day. Once a form matches, a failed conversion is returned and no
// later form is tried.
Result<YamlValue> numeric_or_timestamp(std::string_view text, YamlStorage& storage) {
    if (const auto form = match_integer(text)) return integer_value(*form, storage);
    if (const auto value = match_float(text)) return YamlValue::floating(*value);
    if (is_digit(text[0])) {
        const auto stamp = match_timestamp(text);
        // A date alone must be written with two-digit month and day.
        if (stamp && (stamp->has_time || stamp->two_digit_date)) return timestamp_value(*stamp, text, storage);
    }
    return YamlValue::text(text);
}

Result<YamlValue> explicit_float(std::string_view text) {
    // An explicit float also takes what a float reading of the text allows:
    // "1e5" and "5" are floats here.
    std::string value = lowered(without_underscores(text));
    const auto not_a_float = Failure{quoted_excerpt(text) + " is not a float"};
    double sign = 1.0;
    if (!value.empty() && (value[0] == '-' || value[0] == '+')) {
        sign = value[0] == '-' ? -1.0 : 1.0;
        value.erase(0, 1);
    }
    if (value.empty()) return not_a_float;
    if (value == ".inf") return YamlValue::floating(sign * std::numeric_limits<double>::infinity());
    if (value == ".nan") return YamlValue::floating(std::numeric_limits<double>::quiet_NaN());
    // Any colon selects the base-60 reading, so "1:30" is the float 90 here although it is an
    // integer as a plain scalar.
    const auto number = value.find(':') != npos ? sexagesimal_float(value) : parse_double(value);
    if (!number) return not_a_float;
    return YamlValue::floating(sign * *number);
}

}  // namespace

// A quick test on the first character: true means surely text, false means only that a typed form
// is possible, as with "name". An empty scalar gives false because it reads as null. The list must
// cover every case of the switch in resolve_plain_scalar; forms starting with a missing character
// would silently become text.
bool plain_scalar_is_text(std::string_view text) {
    // The first characters of null, booleans, numbers and timestamps.
    static constexpr std::string_view typed_starts = "~nNyYtTfFoO+-.0123456789";
    return !text.empty() && typed_starts.find(text[0]) == std::string_view::npos;
}

Result<YamlValue> resolve_plain_scalar(std::string_view text, YamlStorage& storage) {
    if (text.empty()) return YamlValue{};
    if (plain_scalar_is_text(text)) return YamlValue::text(text);
    switch (text[0]) {
        case '~':
        case 'n':
        case 'N':
            if (is_null_word(text)) return YamlValue{};
            [[fallthrough]];  // "no" starts with n as well
        case 'y':
        case 'Y':
        case 't':
        case 'T':
        case 'f':
        case 'F':
        case 'o':
        case 'O':
            // Words such as "name" or "off-line" match no boolean, leave the switch and end as
            // text.
            if (const auto value = match_boolean(text)) return YamlValue::boolean(*value);
            break;
        case '+':
        case '-':
        case '.':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            // Returned directly, since numeric_or_timestamp already falls back to text and its
            // failures must reach the caller.
            return numeric_or_timestamp(text, storage);
        default:
            break;
    }
    return YamlValue::text(text);
}

// The type is the bare name, such as "int". Apart from "str" and "null", which take any text, a
// scalar that does not fit its type is a failure.
Result<YamlValue> construct_tagged_scalar(std::string_view type, std::string_view text, YamlStorage& storage) {
    if (type == "str") return YamlValue::text(text);
    if (type == "null") return YamlValue{};  // an explicit null is null whatever it says
    if (type == "bool") {
        // Any mix of case is accepted here, so "yEs" is true under an explicit type but text as a
        // plain scalar.
        const std::string word = lowered(text);
        if (word == "yes" || word == "true" || word == "on") return YamlValue::boolean(true);
        if (word == "no" || word == "false" || word == "off") return YamlValue::boolean(false);
        return Failure{quoted_excerpt(text) + " is not a boolean"};
    }
    if (type == "int") {
        if (const auto form = match_integer(text)) return integer_value(*form, storage);
        return Failure{quoted_excerpt(text) + " is not an integer"};
    }
    if (type == "float") return explicit_float(text);
    if (type == "timestamp") {
        // Takes a date alone with one-digit month or day as well: "2024-1-5" is a date here.
        if (const auto stamp = match_timestamp(text)) return timestamp_value(*stamp, text, storage);
        return Failure{quoted_excerpt(text) + " is not a timestamp"};
    }
    if (type == "binary") {
        if (const auto bytes = decode_base64(text)) return YamlValue::binary(storage, *bytes);
        return Failure{quoted_excerpt(text) + " is not base64-encoded binary data"};
    }
    return Failure{"a scalar cannot have the type " + std::string(type)};
}

}  // namespace velmora
