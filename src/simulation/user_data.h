#pragma once
// The player's profile. Only the part the start-up and pause handling use exists so far.
#include <optional>

#include "engine/io/datetime.h"

namespace game {

struct UserData {
    /// Local time the player was last seen (written on pause and save).
    engine::DateTime LastTime;
    /// Whether the player allows local notifications.
    bool ReceiveNotifications = true;
};

}  // namespace game
