/*
 * Turns a restriction or condition text into a tree and judges it against the values of settings.
 * The parser appends nodes to one flat vector and links them by index, with the operands of chains
 * in a second vector. Two functions that call each other then walk the tree, one for a node's
 * truth and one for its value as text. An empty optional means that the answer cannot be told, and
 * it travels up unless another operand of && or || settles the matter.
 */
#include "definitions/expression.h"

#include <cctype>
#include <limits>
#include <span>
#include <unordered_set>

#include "definitions/definition_rules.h"

namespace velmora {
namespace {

constexpr std::string_view not_null_keyword = "$notnull";
// A restriction deeper than this is no hand-written one: refusing it keeps
// the parser's recursion bounded.
constexpr int max_depth = 64;

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// Recursive descent over the text:
//   restriction := or ["if" or]
//   or  := xor {"||" xor}      xor := and {"^^" and}      and := unary {"&&" unary}
//   unary := "!" unary | compare
//   compare := signed [("=="|"!="|"<"|"<="|">"|">=") signed]
//   signed := "-" signed | primary
//   primary := name | number | quoted text | "(" or ")"
class ExpressionParser {
public:
    ExpressionParser(std::string_view text, Expression& out) : text_(text), out_(out) {}

    // Reads the expression, then an optional "if" with its condition, and insists that nothing is
    // left: "A B" fails with "unexpected 'B' at 3".
    std::optional<std::string> parse() {
        out_.expression_ = parse_or(0);
        if (error_) return error_;
        skip_space();
        if (word_ahead("if")) {
            at_ += 2;
            out_.condition_ = parse_or(0);
            if (error_) return error_;
        }
        skip_space();
        if (at_ < text_.size()) fail("unexpected '" + std::string(1, text_[at_]) + "'");
        return error_;
    }

private:
    using Op = Expression::Op;

    void skip_space() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    // Neither skips space nor moves at_. The word has to end where the match ends, so that "iffy"
    // is not read as "if".
    bool word_ahead(std::string_view word) const {
        return text_.substr(at_).starts_with(word) &&
               (at_ + word.size() == text_.size() || !is_name_char(text_[at_ + word.size()]));
    }
    bool take(std::string_view symbol) {
        skip_space();
        if (!text_.substr(at_).starts_with(symbol)) return false;
        at_ += symbol.size();
        return true;
    }
    // Notes the first fault; -1 stands for the node that could not be read.
    int fail(std::string what) {
        // Positions count from 1. Code that has read past a bad word moves at_ back to its start
        // first, so that the message points there. Later faults, met while the recursion unwinds,
        // do not replace the first.
        if (!error_) error_ = what + " at " + std::to_string(at_ + 1);
        return -1;
    }
    // A parent is added after its operands. Links are indexes and not pointers because nodes_ may
    // move as it grows.
    int add(Op op, std::string text = {}, int left = -1, int right = -1) {
        out_.nodes_.push_back({op, std::move(text), left, right});
        return static_cast<int>(out_.nodes_.size() - 1);
    }

    // A chain of `symbol` between operands read by `parse_operand`, as one
    // node; a single operand stands for itself.
    template <class ParseOperand>
    int parse_chain(int depth, std::string_view symbol, Op op, ParseOperand parse_operand) {
        const int first = (this->*parse_operand)(depth);
        if (error_ || !take(symbol)) return first;
        // Kept apart until the chain ends, because an operand may itself be a chain that writes
        // its own run to operands_. For "A && B || C" the && chain takes places 0 and 1 and the ||
        // chain then takes 2 and 3, so each run stays in one piece.
        std::vector<int> operands{first};
        do operands.push_back((this->*parse_operand)(depth));
        while (!error_ && take(symbol));
        const int chain = add(op, {}, static_cast<int>(out_.operands_.size()),
                              static_cast<int>(out_.operands_.size() + operands.size()));
        out_.operands_.insert(out_.operands_.end(), operands.begin(), operands.end());
        return chain;
    }
    int parse_or(int depth) { return parse_chain(depth, "||", Op::any, &ExpressionParser::parse_xor); }
    int parse_xor(int depth) { return parse_chain(depth, "^^", Op::either, &ExpressionParser::parse_and); }
    int parse_and(int depth) { return parse_chain(depth, "&&", Op::all, &ExpressionParser::parse_unary); }
    // "!" takes a whole comparison as its operand, unlike in C: "!A == 1" reads as !(A == 1).
    // Nested "!", "-" and parentheses raise depth, which is checked here and in parse_signed.
    int parse_unary(int depth) {
        if (depth > max_depth) return fail("nested too deep");
        skip_space();
        if (at_ < text_.size() && text_[at_] == '!' && !text_.substr(at_).starts_with("!=")) {
            ++at_;
            return add(Op::negate, {}, parse_unary(depth + 1));
        }
        return parse_compare(depth);
    }
    int parse_compare(int depth) {
        const int left = parse_signed(depth);
        if (error_) return left;
        // "<=" and ">=" stand before "<" and ">": otherwise "A <= B" would match "<" and then
        // stumble over the "=".
        static const std::pair<std::string_view, Op> operators[] = {
            {"==", Op::equal}, {"!=", Op::differ}, {"<=", Op::at_most}, {">=", Op::at_least},
            {"<", Op::less},   {">", Op::more}};
        for (const auto& [symbol, op] : operators)
            if (take(symbol)) return add(op, {}, left, parse_signed(depth));
        return left;
    }
    int parse_signed(int depth) {
        if (depth > max_depth) return fail("nested too deep");
        if (!take("-")) return parse_primary(depth);
        // A negative number is one literal, as the firmware reads "-1".
        skip_space();
        // Looks ahead at the word and puts at_ back, since it may be no number: "- 5" becomes the
        // literal "-5", while "-A" and "-(3)" become a minus node over what parse_signed reads
        // next.
        const std::size_t start = at_;
        while (at_ < text_.size() && is_name_char(text_[at_])) ++at_;
        const std::string_view word = text_.substr(start, at_ - start);
        at_ = start;
        if (!word.empty() && std::isdigit(static_cast<unsigned char>(word.front())) && parse_integer(word)) {
            at_ = start + word.size();
            return add(Op::number, "-" + std::string(word));
        }
        return add(Op::minus, {}, parse_signed(depth + 1));
    }
    int parse_primary(int depth) {
        skip_space();
        if (at_ >= text_.size()) return fail("expected a name, a number or a text");
        const char c = text_[at_];
        if (c == '(') {
            ++at_;
            const int inner = parse_or(depth + 1);
            if (!error_ && !take(")")) return fail("expected ')'");
            return inner;
        }
        if (c == '"' || c == '\'') {
            // The text ends at the next quote of the same kind, so an apostrophe may stand inside
            // double quotes; a backslash has no special meaning.
            const auto closing = text_.find(c, at_ + 1);
            if (closing == std::string_view::npos) return fail("unclosed quote");
            const int node = add(Op::text, std::string(text_.substr(at_ + 1, closing - at_ - 1)));
            at_ = closing + 1;
            return node;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && is_name_char(text_[at_])) ++at_;
        const std::string_view word = text_.substr(start, at_ - start);
        if (word.empty()) return fail("unexpected '" + std::string(1, c) + "'");
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (parse_integer(word)) return add(Op::number, std::string(word));
            at_ = start;
            return fail("not a number: '" + std::string(word) + "'");
        }
        // Reserved, so that the "if" of "A && if B" is reported as a missing operand and not taken
        // for a setting's name.
        if (word == "if") {
            at_ = start;
            return fail("expected a name");
        }
        if (named_.insert(word).second) out_.names_.emplace_back(word);
        return add(Op::name, std::string(word));
    }

    std::string_view text_;
    Expression& out_;
    std::size_t at_ = 0;
    std::optional<std::string> error_;
    std::unordered_set<std::string_view> named_;  // views into text_, of the names in out_.names_
};

// Blanks are trimmed first, so error positions count from the first character that is not blank.
// $notnull has to be the whole text and builds no nodes: expression_ stays -1, and "$notnull if A"
// fails at the "$".
Result<Expression> Expression::parse(std::string_view text) {
    Expression restriction;
    text = trimmed(text);
    if (text == not_null_keyword) {
        restriction.not_null_ = true;
        return restriction;
    }
    if (text.empty()) return Failure{"empty restriction"};
    if (auto error = ExpressionParser(text, restriction).parse()) return Failure{std::move(*error)};
    return restriction;
}

// Peels one outer pair of parentheses per round, so "((27))" gives 27; "(1)+(2)" peels to "1)+(2",
// which is no integer, and gives nothing.
std::optional<std::int64_t> integer_value(std::string_view text) {
    text = trimmed(text);
    while (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = trimmed(text.substr(1, text.size() - 2));
    return parse_integer(text);
}

// The integer reading goes first, so "0x0" and "(0)" are off like "0". A text that is no integer
// is on unless blank, even "false".
bool value_is_on(std::string_view value) {
    if (const auto number = integer_value(value)) return *number != 0;
    return !trimmed(value).empty();
}

// Gives a node's value as text, empty when unknown. The kinds with a case of their own here are
// those that truth() hands to this function, and the rest go to truth(); a kind that each handed
// to the other would recurse without end.
Expression::Operand Expression::operand(int node, const SettingValueLookup& value_of) const {
    const Node& at = nodes_[static_cast<std::size_t>(node)];
    switch (at.op) {
        case Op::name: {
            const std::string* value = value_of(at.text);
            if (!value) return {};
            return {*value, false};
        }
        case Op::number:
            return {at.text, true};
        case Op::text:
            return {at.text, false};
        case Op::minus: {
            const Operand inner = operand(at.left, value_of);
            const auto number = inner.text ? integer_value(*inner.text) : std::nullopt;
            // The lowest integer has no negation that fits.
            if (!number || *number == std::numeric_limits<std::int64_t>::min()) return {};
            return {std::to_string(-*number), true};
        }
        // A logical node or comparison used as a value counts as 1 or 0, so "(A && B) == 1" can be
        // judged.
        default: {
            const auto truth_value = truth(node, value_of);
            if (!truth_value) return {};
            return {*truth_value ? "1" : "0", true};
        }
    }
}

std::optional<bool> Expression::truth(int node, const SettingValueLookup& value_of) const {
    const Node& at = nodes_[static_cast<std::size_t>(node)];
    switch (at.op) {
        case Op::negate: {
            const auto inner = truth(at.left, value_of);
            if (!inner) return std::nullopt;
            return !*inner;
        }
        case Op::all:
        case Op::any:
        case Op::either:
            return chain_truth(at, value_of);
        case Op::name:
        case Op::number:
        case Op::text:
        case Op::minus: {
            const Operand value = operand(node, value_of);
            if (!value.text) return std::nullopt;
            return value_is_on(*value.text);
        }
        default:
            break;
    }
    // A comparison: of numbers when both sides are numbers, of texts when
    // neither is; a number against a text (an expression, an identifier)
    // cannot be told without the compiler.
    const Operand left = operand(at.left, value_of), right = operand(at.right, value_of);
    if (!left.text || !right.text) return std::nullopt;
    const auto left_number = integer_value(*left.text), right_number = integer_value(*right.text);
    if (left_number && right_number) {
        switch (at.op) {
            case Op::equal: return *left_number == *right_number;
            case Op::differ: return *left_number != *right_number;
            case Op::less: return *left_number < *right_number;
            case Op::at_most: return *left_number <= *right_number;
            case Op::more: return *left_number > *right_number;
            default: return *left_number >= *right_number;
        }
    }
    if (left_number || right_number) return std::nullopt;
    // A setting's value may carry double quotes, while a quoted text in the expression was stored
    // without them; dropping one outer pair lets the two match.
    const auto unquoted = [](std::string_view text) {
        text = trimmed(text);
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
        return text;
    };
    if (at.op == Op::equal) return unquoted(*left.text) == unquoted(*right.text);
    if (at.op == Op::differ) return unquoted(*left.text) != unquoted(*right.text);
    return std::nullopt;
}

std::optional<bool> Expression::chain_truth(const Node& chain, const SettingValueLookup& value_of) const {
    const auto operands = std::span(operands_).subspan(static_cast<std::size_t>(chain.left),
                                                       static_cast<std::size_t>(chain.right - chain.left));
    // Exclusive or is true for an odd number of true operands, so three true ones give true. One
    // unknown operand leaves it open, since it could flip the result.
    if (chain.op == Op::either) {
        bool odd = false;
        for (const int operand : operands) {
            const auto truth_value = truth(operand, value_of);
            if (!truth_value) return std::nullopt;
            odd ^= *truth_value;
        }
        return odd;
    }
    // Any operand may settle it alone, even when others are unknown.
    const bool settles = chain.op == Op::any;
    bool unknown = false;
    for (const int operand : operands) {
        const auto truth_value = truth(operand, value_of);
        if (truth_value == settles) return settles;
        unknown = unknown || !truth_value;
    }
    if (unknown) return std::nullopt;
    return !settles;
}

// The condition is judged first: for "A if B" with B 0 the restriction holds whatever A is, and
// with B unknown the answer is nothing even if A is on. $notnull reads own_value alone.
std::optional<bool> Expression::holds(const SettingValueLookup& value_of, std::string_view own_value) const {
    if (not_null_) return !trimmed(own_value).empty();
    if (expression_ < 0) return std::nullopt;
    if (condition_ >= 0) {
        const auto applies = truth(condition_, value_of);
        if (!applies) return std::nullopt;
        if (!*applies) return true;
    }
    return truth(expression_, value_of);
}

}  // namespace velmora
