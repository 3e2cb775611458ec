#pragma once
// Marks a room's status display: the interface tells by its presence whether the pointer is over
// one. It has no behaviour of its own.
#include "engine/core/object.h"

namespace game {

class RoomStatusScript : public engine::Component {};

}  // namespace game
