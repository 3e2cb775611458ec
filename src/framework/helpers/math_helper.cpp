/*
 * Implements the rounding, bit counting and direct-child test as independent, stateless functions.
 */
#include "framework/helpers/math_helper.h"

#include <bit>
#include <stdexcept>

namespace game {

std::int32_t FloatExtension::RoundToNextNumberStep(float value, std::int32_t numberStep) {
    if (numberStep <= 0) throw std::invalid_argument("RoundToNextNumberStep: numberStep must be positive");
    auto rounded = static_cast<std::int32_t>(engine::mathf::RoundHalfEven(value));
    // With value 12.5 and step 5, rounding gives 12, rest is 2, and the result is 12 + 3 = 15.
    std::int32_t rest = rounded % numberStep;
    return rest == 0 ? rounded : rounded + (numberStep - rest);
}

// std::popcount takes only unsigned types; -1 counts as 32.
int IntExtension::CountBits(std::int32_t value) { return std::popcount(static_cast<std::uint32_t>(value)); }

bool TransformExtension::ContainsChild(const engine::Transform* transform, const engine::Transform* child) {
    if (!transform || !child) return false;
    for (int i = 0; i < transform->childCount(); ++i)
        if (transform->GetChild(i) == child) return true;
    return false;
}

}  // namespace game
