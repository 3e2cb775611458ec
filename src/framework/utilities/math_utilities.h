#pragma once
// Small integer helpers, a pseudo-random permutation of 0..len-1 and identifiers drawn from it.
#include <cstdint>
#include <vector>

namespace game {

class MathUtilities {
  public:
    static void Swap(std::int32_t& a, std::int32_t& b) {
        std::int32_t t = a;
        a = b;
        b = t;
    }
    /// Euclid on remainders (sign of the dividend); a second argument of 0 gives the first.
    static std::int32_t GetGreatestCommonFactor(std::int32_t z1, std::int32_t z2);

    /// i -> ((i + Init) * Mul) mod Len with Mul coprime to Len, in wrapping 32-bit arithmetic: a
    /// permutation of 0..Len-1 without a table while the product does not wrap (Len up to 46340). The
    /// alternative form keeps a shuffled table instead. Random draws come from the list helpers' generator.
    class Permutation {
      public:
        /// len must be positive (std::invalid_argument otherwise).
        explicit Permutation(std::int32_t len);
        /// The table form: Sequence = 0..len-1, each position swapped with a random one.
        Permutation(std::int32_t len, bool ignore);

        std::int32_t GetPermutatedIndex(std::int32_t index) const;
        std::int32_t GetPermutatedIndexAlt(std::int32_t index) const {
            return Sequence.at(static_cast<std::size_t>(index));
        }

        std::int32_t Init = 0;
        std::int32_t Len = 0;
        std::int32_t Mul = 0;
        std::vector<std::int32_t> Sequence;
    };
};

/// A 32-bit identifier that looks random: the next step of one class-wide permutation of
/// length 2147483647, in wrapping 32-bit arithmetic (so it can be negative, and the wrap means
/// repeats are possible; use it for labels, not for keys that must be unique).
class Uid {
  public:
    Uid();
    std::int32_t Id = 0;
    operator std::int32_t() const { return Id; }
    operator std::uint32_t() const { return static_cast<std::uint32_t>(Id); }

    static const MathUtilities::Permutation& ClassPermutation();

  private:
    static std::int32_t instances_;
};

}  // namespace game
