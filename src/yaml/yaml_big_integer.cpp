/*
 * Does arithmetic on base 10^9 limbs: multiply_add grows the number from the lowest limb up, and
 * both conversions read it from the highest down. No limbs at all means zero.
 */
#include "yaml/yaml_big_integer.h"

#include <cstdio>

namespace velmora {
namespace {
constexpr std::uint64_t limb_base = 1'000'000'000;
}

void BigNatural::multiply_add(std::uint64_t factor, std::uint64_t addend) {
    std::uint64_t carry = addend;
    for (auto& limb : limbs_) {
        // limb < 10^9 and factor < 2^32, so the product and carry fit 64 bits.
        const std::uint64_t product = limb * factor + carry;
        limb = static_cast<std::uint32_t>(product % limb_base);
        carry = product / limb_base;
    }
    // The carry can need two limbs: 4000000000 appends 0, then 4.
    while (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry % limb_base));
        carry /= limb_base;
    }
}

std::optional<std::uint64_t> BigNatural::to_uint64() const {
    // 3 limbs hold up to 10^27; check overflow step by step.
    std::uint64_t value = 0;
    for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
        // Tests the next step without overflowing: after 18446744073, limb 709551615 gives exactly
        // UINT64_MAX and passes, while 709551616 returns nullopt.
        if (value > (UINT64_MAX - *limb) / limb_base) return std::nullopt;
        value = value * limb_base + *limb;
    }
    return value;
}

std::string BigNatural::decimal() const {
    if (limbs_.empty()) return "0";
    std::string out = std::to_string(limbs_.back());
    char group[16];
    for (auto limb = limbs_.rbegin() + 1; limb != limbs_.rend(); ++limb) {
        // Lower limbs keep their zeros: limbs 5 and 1 print as 1000000005, not 15.
        std::snprintf(group, sizeof group, "%09u", static_cast<unsigned>(*limb));
        out += group;
    }
    return out;
}

}  // namespace velmora
