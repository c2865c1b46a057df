#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace velmora {

// The value of a setting as a restriction reads it; nullptr for a name whose
// value is not known.
using SettingValueLookup = std::function<const std::string*(std::string_view name)>;

// A text of the firmware build's expression language: setting names, decimal
// and hexadecimal integers, quoted texts, unary - and !, &&, ||, ^^
// (exclusive or), ==, !=, <, <=, >, >= and parentheses. The conditions of
// blocks ("syscfg.vals.COND", "pkg.deps.COND") are such expressions; an item
// of a definition's "restrictions" or of a package's "syscfg.restrictions" is
// one too, optionally followed by "if CONDITION" (it applies only while the
// condition holds), or the keyword $notnull (the value must not be empty).
class Expression {
public:
    // Fails with what is wrong and where ("expected ')' at 12").
    static Result<Expression> parse(std::string_view text);

    bool is_not_null() const { return not_null_; }

    // Every setting name the restriction mentions, condition included, each
    // once, in order.
    const std::vector<std::string>& names() const { return names_; }

    // Whether the restriction holds with the values `value_of` gives:
    // nothing when it cannot tell (a name without a known value, an order
    // comparison of texts). $notnull holds for a setting whose value is not
    // empty; the others ignore `own_value`. A name is true when its value is
    // neither empty nor 0.
    std::optional<bool> holds(const SettingValueLookup& value_of, std::string_view own_value = {}) const;

    // The truth of the expression alone, "if CONDITION" not read: how a
    // block's condition is judged.
    std::optional<bool> truth(const SettingValueLookup& value_of) const {
        return expression_ < 0 ? std::nullopt : truth(expression_, value_of);
    }

private:
    enum class Op : std::uint8_t {
        name, number, text, negate, minus, all, any, either, equal, differ, less, at_most, more, at_least
    };
    // A chain of one operator (`A || B || C`) is one node over all its
    // operands, not a tree as deep as the chain is long: walks over a node
    // recurse only as deep as the parentheses and unary operators nest,
    // which the parser bounds, so no length of chain can exhaust the stack.
    struct Node {
        Op op = Op::name;
        std::string text;  // a name, a number as written, a quoted text without its quotes
        int left = -1;     // the operand of a unary node, the left of a comparison; of a chain, its first in operands_
        int right = -1;    // the right of a comparison; of a chain, one past its last in operands_
    };
    // An operand's value: a text, and whether it is known at all.
    struct Operand {
        std::optional<std::string> text;
        bool from_number = false;
    };
    friend class ExpressionParser;

    std::optional<bool> truth(int node, const SettingValueLookup& value_of) const;
    Operand operand(int node, const SettingValueLookup& value_of) const;
    std::optional<bool> chain_truth(const Node& chain, const SettingValueLookup& value_of) const;

    bool not_null_ = false;
    std::vector<Node> nodes_;
    std::vector<int> operands_;  // of the chains, each chain's together
    int expression_ = -1;
    int condition_ = -1;  // -1 when it always applies
    std::vector<std::string> names_;
};

// The integer a value stands for, decimal or hexadecimal, signed, inside any
// number of parentheses ("(27)"): nothing for anything else.
std::optional<std::int64_t> integer_value(std::string_view text);

// Whether a value counts as on, as a name in an expression reads it: neither
// empty nor the integer 0 (however written).
bool value_is_on(std::string_view value);

}  // namespace velmora
