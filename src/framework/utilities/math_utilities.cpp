/*
 * Computes greatest common factors, builds permutations and hands out identifiers from them. A
 * permutation draws its offset and multiplier once, using the common factor to reject multipliers
 * that would make indexes collide; lookups are then pure arithmetic. Uid shares one such
 * permutation and a running counter, so each new object takes the following step.
 */
#include "framework/utilities/math_utilities.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "framework/helpers/list_extensions.h"

namespace game {
namespace {
/// (a * b) in 32-bit arithmetic that wraps, as the permutation was defined.
std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
    // Goes through unsigned because signed overflow is undefined in C++, while unsigned arithmetic
    // wraps.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
/// Inclusive bounds on the list helpers' generator.
std::int32_t Draw(std::int32_t minInclusive, std::int32_t maxInclusive) {
    // An empty range gives its lower bound, which lets length 1 work: Draw(0, -1) is 0 and Draw(1,
    // 0) is 1.
    if (maxInclusive <= minInclusive) return minInclusive;
    return ListExtensions::RandomGen().Next(minInclusive, maxInclusive + 1);
}
}  // namespace

std::int32_t MathUtilities::GetGreatestCommonFactor(std::int32_t z1, std::int32_t z2) {
    // The case -1 is split off because the smallest 32-bit integer % -1 overflows. For 12 and 18
    // the remainders run 12, 6, 0 and the result is 6.
    auto rem = [](std::int32_t a, std::int32_t b) { return b == 0 ? a : (b == -1 ? 0 : a % b); };
    std::int32_t r;
    while ((r = rem(z1, z2)) != 0) {
        z1 = z2;
        z2 = r;
    }
    return z2;
}

MathUtilities::Permutation::Permutation(std::int32_t len) : Len(len) {
    if (len <= 0) throw std::invalid_argument("Permutation: length " + std::to_string(len) + " is not positive");
    Init = Draw(0, len - 2);
    if (len <= 4) {
        // 2 is not coprime to 4 and would map two indexes onto one: draw again as for longer ones.
        do {
            Mul = Draw(1, len - 1);
        } while (GetGreatestCommonFactor(Mul, len) != 1);
    } else {
        do {
            Mul = Draw(3, len - 2);
        } while (GetGreatestCommonFactor(Mul, len) != 1);
    }
}

MathUtilities::Permutation::Permutation(std::int32_t len, bool) : Len(len) {
    if (len <= 0) throw std::invalid_argument("Permutation: length " + std::to_string(len) + " is not positive");
    Sequence.resize(static_cast<std::size_t>(len));
    for (std::int32_t i = 0; i < len; ++i) Sequence[static_cast<std::size_t>(i)] = i;
    // Swaps only move values, so every index stays present once. Init and Mul stay 0 in this form,
    // so read it through GetPermutatedIndexAlt.
    for (std::int32_t i = 0; i < len; ++i)
        std::swap(Sequence[static_cast<std::size_t>(i)], Sequence[static_cast<std::size_t>(Draw(0, len - 1))]);
}

std::int32_t MathUtilities::Permutation::GetPermutatedIndex(std::int32_t index) const {
    // With Len 5, Init 2 and Mul 3, indexes 0 to 4 give 1, 4, 2, 0, 3.
    return WrapMul(WrapAdd(index, Init), Mul) % Len;
}

std::int32_t Uid::instances_ = 0;

const MathUtilities::Permutation& Uid::ClassPermutation() {
    // Built on first use, so the first Uid also takes draws from the shared generator. The length
    // is prime, so the first multiplier drawn is coprime.
    static const MathUtilities::Permutation permutation(std::numeric_limits<std::int32_t>::max());
    return permutation;
}

Uid::Uid() {
    const auto& p = ClassPermutation();
    Id = WrapMul(p.Mul, WrapAdd(instances_, p.Init)) % p.Len;
    ++instances_;
}

}  // namespace game
