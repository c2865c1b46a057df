#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// A natural number of any size, built digit group by digit group, for
// integers that do not fit 64 bits. It is kept in base 10^9 so that its
// decimal text costs nothing; each step costs time linear in its length.
class BigNatural {
public:
    // *this = *this * factor + addend; factor and addend below 2^32.
    void multiply_add(std::uint64_t factor, std::uint64_t addend);

    std::optional<std::uint64_t> to_uint64() const;
    // Decimal digits without leading zeros; "0" for zero.
    std::string decimal() const;

private:
    std::vector<std::uint32_t> limbs_;  // least significant first
};

}  // namespace velmora
