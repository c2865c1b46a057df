// Value texts: how a loaded value is shown in the table and written into a
// header.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "yaml/yaml_value.h"

namespace velmora {
namespace {

// Expects 0 to 99: 7 gives "07". A larger value would yield a character that is not a digit.
void append_two_digits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// A full form reads "2024-03-05 07:08:09.000250+05:30"; the fraction and the offset are left out
// when zero and absent respectively.
void append_timestamp(std::string& out, const YamlTimestamp& t, bool with_time) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-", static_cast<int>(t.year));
    out += date;
    append_two_digits(out, t.month);
    out += '-';
    append_two_digits(out, t.day);
    if (!with_time) return;
    out += ' ';
    append_two_digits(out, t.hour);
    out += ':';
    append_two_digits(out, t.minute);
    out += ':';
    append_two_digits(out, t.second);
    if (t.microsecond != 0) {
        // Exactly fits the point, six digits and the terminator, so microseconds must stay below
        // 1,000,000.
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%06d", static_cast<int>(t.microsecond));
        out += fraction;
    }
    if (t.offset_minutes) {
        const int offset = *t.offset_minutes;
        // The sign is written apart from the hours, because an offset of -30 minutes has zero
        // hours and would otherwise lose it: it becomes "-00:30".
        out += offset < 0 ? '-' : '+';
        append_two_digits(out, std::abs(offset) / 60);
        out += ':';
        append_two_digits(out, std::abs(offset) % 60);
    }
}

// Writes a fixed number of digits from the highest down: 0xAD with two digits gives \xad. Higher
// bits beyond `digits` would be dropped, so the caller picks the width by the size of the code.
void append_hex_escape(std::string& out, char prefix, std::uint32_t value, int digits) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '\\';
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
}

// Separators, format and private-use characters are escaped inside quotes so
// that a text's extent stays visible.
bool is_shown_escaped(std::uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0xA0) || code == 0xAD || code == 0x1680 ||
           (code >= 0x2000 && code <= 0x200F) || (code >= 0x2028 && code <= 0x202F) ||
           (code >= 0x205F && code <= 0x206F) || code == 0x3000 || code == 0xFEFF ||
           (code >= 0xE000 && code <= 0xF8FF) || code >= 0xF0000;
}

// Reads the character at `i`, which must be inside the text, and moves `i` past it.
std::uint32_t decode_utf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > text.size()) length = 1;  // texts are valid UTF-8; stay safe anyway
    // The mask strips the length bits from the lead byte. For C3 A9 the length is 2, C3 & 1F gives
    // 3, and 3 << 6 joined with 29 gives E9, the code of "é".
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    return code;
}

// A text inside a collection: in single quotes, or in double quotes when it
// holds a single quote and no double quote; backslashes and control characters
// escaped.
void append_quoted_text(std::string& out, std::string_view text) {
    // A text with both kinds of quote falls back to single quotes and has its single ones escaped:
    // a'b"c becomes 'a\'b"c'.
    const char quote =
        text.find('\'') != std::string_view::npos && text.find('"') == std::string_view::npos ? '"'
                                                                                               : '\'';
    out += quote;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const std::uint32_t code = decode_utf8(text, i);
        if (code == static_cast<unsigned char>(quote) || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code == '\t') {
            out += "\\t";
        } else if (code == '\n') {
            out += "\\n";
        } else if (code == '\r') {
            out += "\\r";
        } else if (is_shown_escaped(code)) {
            if (code <= 0xFF) append_hex_escape(out, 'x', code, 2);
            else if (code <= 0xFFFF) append_hex_escape(out, 'u', code, 4);
            else append_hex_escape(out, 'U', code, 8);
        } else {
            // Copies the original bytes of the character, so nothing has to be encoded again.
            out.append(text.substr(start, i - start));
        }
    }
    out += quote;
}

// Works on bytes rather than characters: C3 A9 is shown as \xc3\xa9 here, where a quoted text
// shows "é".
void append_binary(std::string& out, std::string_view bytes) {
    const char quote =
        bytes.find('\'') != std::string_view::npos && bytes.find('"') == std::string_view::npos ? '"'
                                                                                                 : '\'';
    out += 'b';
    out += quote;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == static_cast<unsigned char>(quote) || byte == '\\') {
            out += '\\';
            out += c;
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte >= 0x7F) {
            append_hex_escape(out, 'x', byte, 2);
        } else {
            out += c;
        }
    }
    out += quote;
}

// Declared ahead because it and the two collection writers call each other.
void append_value(std::string& out, const YamlValue& value, bool nested);

void append_sequence(std::string& out, const YamlValue& value) {
    // Treating a reference as missing is what ends the recursion; its pointer leads back to a
    // collection that is still being written.
    const YamlSequence* sequence = value.is_reference() ? nullptr : value.as_sequence();
    if (!sequence) {
        out += "[...]";  // the point where a sequence recurs into itself
        return;
    }
    out += '[';
    bool first = true;
    for (const auto& item : sequence->items) {
        if (!first) out += ", ";
        first = false;
        append_value(out, item, true);
    }
    out += ']';
}

void append_mapping(std::string& out, const YamlValue& value) {
    const YamlKind kind = value.kind();
    const bool listed = kind == YamlKind::ordered_map || kind == YamlKind::pairs;
    const YamlMapping* mapping = value.is_reference() ? nullptr : value.as_mapping();
    if (!mapping) {
        out += listed ? "[...]" : "{...}";  // the point of recursion
        return;
    }
    if (kind == YamlKind::set && mapping->empty()) {
        out += "set()";  // "{}" would read as an empty mapping
        return;
    }
    out += listed ? '[' : '{';
    bool first = true;
    for (const auto& [key, item] : *mapping) {
        if (!first) out += ", ";
        first = false;
        if (listed) out += '(';
        append_value(out, key, true);
        // The entries of a set are printed by key alone, and whatever value a pair holds is
        // ignored.
        if (kind != YamlKind::set) {
            out += listed ? ", " : ": ";
            append_value(out, item, true);
        }
        if (listed) out += ')';
    }
    out += listed ? ']' : '}';
}

// Collections, sets, ordered maps, pairs and binary data use the familiar
// bracket forms: [1, 2], {'a': 1}, {1, 2}, [('a', 1)] and b'...'. Inside a
// collection a text stands in quotes, so that 'None' and None, '1' and 1 stay
// apart; every other kind is shown by its own value text.
void append_value(std::string& out, const YamlValue& value, bool nested) {
    switch (value.kind()) {
        case YamlKind::null:
            out += "None";
            break;
        case YamlKind::boolean:
            out += value.as_bool() ? "True" : "False";
            break;
        // Shows the number itself, not the text it was written in: 0x10 prints as 16. written_as
        // relies on this when it decides whether the source differs.
        case YamlKind::integer:
            if (const auto big = value.big_integer_decimal()) {
                out += *big;
            } else {
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, *value.as_int64()).ptr;
                out.append(digits, end);
            }
            break;
        case YamlKind::floating:
            out += float_text(value.as_double());
            break;
        case YamlKind::text:
            if (nested) append_quoted_text(out, value.as_text());
            else out += value.as_text();
            break;
        case YamlKind::binary:
            append_binary(out, value.as_text());
            break;
        case YamlKind::date:
        case YamlKind::date_time:
            append_timestamp(out, value.as_timestamp(), value.kind() == YamlKind::date_time);
            break;
        case YamlKind::sequence:
            append_sequence(out, value);
            break;
        // Covers mapping, set, ordered map and pairs, which append_mapping tells apart by kind.
        default:
            append_mapping(out, value);
            break;
    }
}

}  // namespace

// Splits the shortest form into digits and exponent, then lays them out again: -1.5e+03 gives a
// sign, "15" and 3, and ends as "-1500.0".
std::string float_text(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

    // Shortest round-trip digits in scientific form, such as "-1.5e+03".
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const bool negative = scientific.front() == '-';
    const std::size_t e_at = scientific.find('e');
    std::string digits;
    // `negative` serves as 0 or 1 here, skipping the sign and shortening the count to match.
    for (const char c : scientific.substr(negative, e_at - negative))
        if (c != '.') digits += c;
    int exponent = 0;
    const std::string_view exponent_text = scientific.substr(e_at + 1);
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    std::from_chars(exponent_text.data() + (exponent_text.front() == '+'),
                    exponent_text.data() + exponent_text.size(), exponent);

    std::string out = negative ? "-" : "";
    // Keeps the sign, so negative zero prints as "-0.0".
    if (value == 0.0) return out + "0.0";
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            out += "0.";
            // For 0.0001 the exponent is -4, so three zeros go between the point and the digit 1.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            // The number of digits before the point. 1500 has digits "15" and needs 4, so two
            // zeros and ".0" are added; 12.5 has "125" and needs 2, so the point falls inside the
            // digits.
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
                out += ".0";
            } else {
                out.append(digits, 0, whole);
                out += '.';
                out.append(digits, whole);
            }
        }
        return out;
    }
    // One digit stands before the point, and the point is dropped when no more follow: 1e+16, but
    // 1.5e-07.
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    // Exponents take at least two digits, as in 1e-05.
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

// Starts as not nested, so a text on its own comes out without quotes or escapes, while texts
// inside a collection get both.
std::string value_text(const YamlValue& value) {
    std::string out;
    append_value(out, value, false);
    return out;
}

}  // namespace velmora
