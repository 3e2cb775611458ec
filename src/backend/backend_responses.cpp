/*
 * Flattens a form's UserName errors into one text, empty when there are none.
 */
#include "backend/backend_responses.h"

namespace game {

std::string Form_Errors::ToString() const {
    std::string out;
    for (const auto& name : UserName) out += name + "\n";
    return out;
}

}  // namespace game
