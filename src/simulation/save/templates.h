#pragma once
// Starting records of a new player.
#include <memory>

#include "simulation/user_data.h"

namespace game {

class Templates {
  public:
    /// The profile of a new player: constructor defaults, no resets, no premium currency, the
    /// last-seen and offer times now, ten daily offers not bought, no boss points gathered.
    static std::unique_ptr<UserData> GetUserTemplate();
};

}  // namespace game
