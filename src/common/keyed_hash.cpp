/*
 * Hashes bytes under one key that is drawn on first use and then shared by every call in the
 * process. The text overload feeds a SipState eight bytes at a time, closes with a word for the
 * tail and takes the result from finish; the number overload goes through it too. Values can
 * differ between runs, so they must not be stored.
 */
#include "common/keyed_hash.h"

#include <bit>
#include <random>

namespace velmora {
namespace {

struct HashKey {
    std::uint64_t k0;
    std::uint64_t k1;
};

const HashKey& process_key() {
    static const HashKey key = [] {
        std::random_device random;
        // One call gives 32 bits, so two fill a word; widening comes first because shifting a
        // 32-bit value by 32 is undefined.
        const auto draw = [&random] { return (std::uint64_t{random()} << 32) ^ random(); };
        return HashKey{draw(), draw()};
    }();
    return key;
}

class SipState {
public:
    explicit SipState(const HashKey& key)
        : v0_(key.k0 ^ 0x736f6d6570736575ULL),
          v1_(key.k1 ^ 0x646f72616e646f6dULL),
          v2_(key.k0 ^ 0x6c7967656e657261ULL),
          v3_(key.k1 ^ 0x7465646279746573ULL) {}

    // One compression round per word, three finalisation rounds: SipHash-1-3.
    void absorb(std::uint64_t word) {
        v3_ ^= word;
        round();
        v0_ ^= word;
    }

    // Changes the state, so it comes once, after the last absorb.
    std::uint64_t finish() {
        v2_ ^= 0xff;
        round();
        round();
        round();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }

private:
    void round() {
        v0_ += v1_;
        v1_ = std::rotl(v1_, 13) ^ v0_;
        v0_ = std::rotl(v0_, 32);
        v2_ += v3_;
        v3_ = std::rotl(v3_, 16) ^ v2_;
        v0_ += v3_;
        v3_ = std::rotl(v3_, 21) ^ v0_;
        v2_ += v1_;
        v1_ = std::rotl(v1_, 17) ^ v2_;
        v2_ = std::rotl(v2_, 32);
    }

    std::uint64_t v0_, v1_, v2_, v3_;
};

// A count of 0 gives 0; above 8 the shift would reach the word's width.
std::uint64_t little_endian_word(const unsigned char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
    return word;
}

}  // namespace

std::uint64_t keyed_hash(std::string_view bytes) {
    SipState state(process_key());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole_words = bytes.size() / 8;
    for (std::size_t i = 0; i < whole_words; ++i) state.absorb(little_endian_word(data + 8 * i, 8));
    // The last word carries the remaining bytes and the length's low byte on top.
    const std::size_t rest = bytes.size() % 8;
    // At most 7 bytes remain, so the top byte is free: 11 bytes give one whole word, then three
    // bytes below the value 11.
    state.absorb(little_endian_word(data + 8 * whole_words, rest) | (std::uint64_t{bytes.size()} << 56));
    return state.finish();
}

std::uint64_t keyed_hash(std::uint64_t value) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return keyed_hash(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace velmora
